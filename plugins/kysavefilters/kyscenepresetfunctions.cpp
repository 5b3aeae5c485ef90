// The pieces that the camera and light libraries share: their one-tab dialog with the list of
// saved items, and the setters for elements that a preset makes anew. Each library names its
// items in a few lines of its own (kycamerafilterfunctions.cpp, kylightfilterfunctions.cpp).
#include "kypresetlibraryparts.h"

// These texts serve twice: as the entries of the action box and as the values that collectItems
// compares with what getAction returns. Both sides use the variables, so a wording can change here
// alone.
const char kyLibSceneChoices[] = R"KYLIB(var g_sREPLACE_ALL = "Replace All";
var g_sREPLACE_SELECTED = "Replace Selected";
var g_sADD = "Add";
)KYLIB";

// doCommon calls setDefaults last because it touches widgets that the two pages must have made
// first. Rows are sorted by name, so a row's place says nothing about which saved item it stands
// for; the index given as its id does. getSelectedItems therefore files its result by id and
// leaves undefined for unchecked rows: with the second of three items off it gives [first,
// undefined, third]. Column 0 can be renamed, and the edited text is what is returned.
const char kyLibScenePage[] = R"KYLIB(	var m_wAction, m_wFromList, m_wList;
	this.getAction = function(){ return m_wAction.currentText; };
	this.itemsChecked = function(){ return m_wFromList.checked; };
	this.getSelectedItems = getSelectedItems;

	function doCommon(){
		m_wDialog = new KyDialog();
		m_wTabs = new KyTabWidget( m_wDialog );
		m_wTabs.addTab( makeScenePage(), "Options" );
		m_wTabs.addTab( makePrefPage(), "Preferences" );
		setDefaults();
	}

	// What becomes of the scene's items, and which saved ones are made, under which labels.
	function makeScenePage(){
		var wPage = group( m_wTabs, "" );
		wPage.flat = true;
		help( wPage, "PresetOptionTab" );
		m_wAction = combo( wPage, "Action :", [ g_sREPLACE_ALL, g_sREPLACE_SELECTED, g_sADD ], "cbAction", g_sACTION_HELP );
		m_wFromList = group( wPage, "From List :" );
		m_wFromList.checkable = true;
		help( m_wFromList, g_sLIST_HELP );
		m_wList = new KyListView( m_wFromList );
		m_wList.addColumn( "Name" );
		m_wList.addColumn( "Type" );
		m_wList.setSorting( 0 );
		m_wList.allColumnsShowFocus = true;
		// The last column takes the spare width; rows are picked as in a file list.
		m_wList.resizeMode = 2;
		m_wList.selectionMode = 2;
		var aItems = g_oActions.getPresetItems();
		for( var i = 0; i < aItems.length; i++ ){
			var oItem = new KyCheckListItem( m_wList, 1, i );
			oItem.setText( 0, aItems[ i ][ 0 ] );
			oItem.setText( 1, aItems[ i ][ 1 ] );
			oItem.setRenameEnabled( 0, true );
			oItem.on = true;
		}
		return wPage;
	}

	function setDefaults(){
		if( !selectText( m_wAction, g_sREPLACE_ALL ) )
			m_wAction.currentItem = 0;
		m_wFromList.checked = false;
		m_wRecordOnExec.checked = false;
	}

	// By the saved index: the row's two texts when it is checked, else nothing.
	function getSelectedItems(){
		var aItems = [];
		for( var oItem = m_wList.firstChild(); oItem; oItem = oItem.nextSibling() )
			aItems[ oItem.id ] = oItem.on ? [ oItem.text( 0 ), oItem.text( 1 ) ] : undefined;
		return aItems;
	}
)KYLIB";

// collectItems copies the items into an array, so a caller can remove them without upsetting the
// counting. "Add" matches neither branch and gives an empty array. setUniqueLabel drops a trailing
// number before it searches from 2 upwards: a taken "Camera 5" becomes "Camera 2" if that is free,
// and a taken "Spot" becomes "Spot 2". A label that is one word is kept whole, so a taken "7"
// becomes "7 2". setTransformProperty returns false for a name outside its list or when no element
// is set.
const char kyLibSceneSetters[] = R"KYLIB(
	// The scene's items that the chosen action replaces: all, the selected ones, or none.
	function collectItems( sAction, fCount, fGet, fCountSelected, fGetSelected ){
		var aItems = [];
		if( sAction == g_sREPLACE_ALL ){
			for( var i = 0; i < fCount(); i++ )
				addToArray( aItems, fGet( i ) );
		}
		else if( sAction == g_sREPLACE_SELECTED ){
			for( var j = 0; j < fCountSelected(); j++ )
				addToArray( aItems, fGetSelected( j ) );
		}
		return aItems;
	}

	// A label that an item already has takes the next free number instead of its own.
	function setUniqueLabel( oElement, sName, fFind ){
		var sLabel = String( sName );
		if( fFind( sLabel ) ){
			var aWords = sLabel.split( " " );
			var sLast = aWords[ aWords.length - 1 ];
			if( aWords.length > 1 && sLast != "" && !isNaN( Number( sLast ) ) )
				aWords.pop();
			var sBase = aWords.join( " " );
			var n = 2;
			while( fFind( String( "%1 %2" ).arg( sBase ).arg( n ) ) )
				n++;
			sLabel = String( "%1 %2" ).arg( sBase ).arg( n );
		}
		oElement.setName( sLabel );
		oElement.setLabel( sLabel );
	}

	function setTransformProperty( sName, aValues ){
		if( !m_oElement )
			return false;
		var oControl = null;
		switch( sName ){
			case "XRotate": oControl = m_oElement.getXRotControl(); break;
			case "YRotate": oControl = m_oElement.getYRotControl(); break;
			case "ZRotate": oControl = m_oElement.getZRotControl(); break;
			case "XTranslate": oControl = m_oElement.getXPosControl(); break;
			case "YTranslate": oControl = m_oElement.getYPosControl(); break;
			case "ZTranslate": oControl = m_oElement.getZPosControl(); break;
			case "Scale": oControl = m_oElement.getScaleControl(); break;
			case "XScale": oControl = m_oElement.getXScaleControl(); break;
			case "YScale": oControl = m_oElement.getYScaleControl(); break;
			case "ZScale": oControl = m_oElement.getZScaleControl(); break;
			default: break;
		}
		return oControl ? setValues( oControl, aValues, false ) : false;
	}
)KYLIB";
