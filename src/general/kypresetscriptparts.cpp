/*
 * Holds pieces of script source as raw strings, to be joined into the script of a preset. Some are
 * not complete by themselves: the dialog info text opens doDialog, the button text adds to its
 * body and the run text closes it, so they must be joined in that order. They also share names,
 * such as m_wDialog and the option lists, which have to be in scope where the pieces are placed.
 */
#include "general/kypresetscriptparts.h"

// Each widget list runs parallel to its key list: the widget at index i is stored under the key at
// index i. Both must be appended to together, or later options are saved under the wrong keys.
const char kyPresetOptionRecordsScript[] = R"KYLIB(	var m_aCheckBoxes = [];
	var m_aCheckKeys = [];
	var m_aTexts = [];
	var m_aTextKeys = [];
	var m_aCombos = [];
	var m_aComboKeys = [];
)KYLIB";

// Function declarations are hoisted, so these lines may stand above the functions they name.
// doCommon and setDefaults are left to the preset; a name without a function would stop the
// constructor with a ReferenceError.
const char kyPresetInterfaceSlotsScript[] = R"KYLIB(	this.doCommon = doCommon;
	this.doDialog = doDialog;
	this.doNoDialog = doNoDialog;
	this.setDefaults = setDefaults;
	this.getOptions = getOptions;
	this.setOptions = setOptions;
)KYLIB";

// The script type picks the accessor: in set that of the value, in get that of the default. A
// setting must therefore be read with a default of the type it was written with: 5 reads a float,
// "5" a string. Other types store nothing and read as undefined. The path is popped in these cases
// too, so the manager's path stays balanced.
const char kyPresetSettingsScript[] = R"KYLIB(// The application's settings, one group per call.
function KsSettings(){
	var m_oMgr = App.getAppSettingsMgr();
	this.set = set;
	this.get = get;

	function set( sPath, sName, vValue ){
		m_oMgr.pushPath( sPath );
		switch( typeof vValue ){
			case "string":
				m_oMgr.setStringValue( sName, vValue );
				break;
			case "boolean":
				m_oMgr.setBoolValue( sName, vValue );
				break;
			case "number":
				m_oMgr.setFloatValue( sName, vValue );
				break;
			default:
				break;
		}
		m_oMgr.popPath();
	}

	function get( sPath, sName, vDefault ){
		var vValue = undefined;
		m_oMgr.pushPath( sPath );
		switch( typeof vDefault ){
			case "string":
				vValue = m_oMgr.getStringValue( sName, vDefault );
				break;
			case "boolean":
				vValue = m_oMgr.getBoolValue( sName, vDefault );
				break;
			case "number":
				vValue = m_oMgr.getFloatValue( sName, vDefault );
				break;
			default:
				break;
		}
		m_oMgr.popPath();
		return vValue;
	}
}

)KYLIB";

// The searches return an index or -1, so a match at the front gives 0 and callers must compare
// with 0 rather than test for truth. isInArray compares with ==, so 1 matches "1". addToArray
// changes the array it is given and returns the same one. stripSpaces turns "My Tool 2" into
// "MyTool2" but leaves tabs alone.
const char kyPresetArrayScript[] = R"KYLIB(
	function addToArray( aArray, oItem ){
		if( isInArray( aArray, oItem ) < 0 )
			aArray.push( oItem );
		return aArray;
	}

	function isInArray( aArray, oItem ){
		if( !aArray )
			return -1;
		for( var i = 0; i < aArray.length; i++ ){
			if( aArray[ i ] == oItem )
				return i;
		}
		return -1;
	}

	// Objects of the same name count as the same, as the preset finds materials by name.
	function isInArrayByName( aArray, oItem ){
		if( !aArray || !oItem )
			return -1;
		for( var i = 0; i < aArray.length; i++ ){
			if( aArray[ i ] && String( aArray[ i ].name ) == String( oItem.name ) )
				return i;
		}
		return -1;
	}

	function stripSpaces( sText ){
		return String( sText ).split( " " ).join( "" );
	}

)KYLIB";

// Starts inside doDialog; equal minimum and maximum sizes keep the dialog from being resized.
// getOptions passes the present widget state as the default, so a setting never stored leaves the
// widget as it was, and the state's type picks the right accessor. It must run before exec(), or
// it would overwrite the user's choices. Cancel neither records nor begins. Combo boxes are stored
// by text, not index, so reordered entries still match, and a text no longer listed leaves the
// selection alone. Without the dialog, stored options are loaded only when g_bSHIFT_PRESSED is
// set.
const char kyPresetDialogRunScript[] = R"KYLIB(		m_wDialog.maxWidth = m_wDialog.minWidth;
		m_wDialog.maxHeight = m_wDialog.minHeight;
		getOptions();
		if( m_wDialog.exec() ){
			if( m_wRecordOnExec.checked )
				setOptions();
			g_oActions.begin();
		}
	}

	function doNoDialog(){
		doCommon();
		if( g_bSHIFT_PRESSED )
			getOptions();
		g_oActions.begin();
	}

	function selectText( wCombo, sText ){
		for( var i = 0; i < wCombo.count; i++ ){
			if( wCombo.text( i ) == sText ){
				wCombo.currentItem = i;
				return true;
			}
		}
		return false;
	}

	function getOptions(){
		var sPath = g_oActions.stripSpaces( g_sTOOL_NAME );
		for( var i = 0; i < m_aCheckBoxes.length; i++ )
			m_aCheckBoxes[ i ].checked = g_oSettings.get( sPath, m_aCheckKeys[ i ], m_aCheckBoxes[ i ].checked );
		for( var j = 0; j < m_aTexts.length; j++ )
			m_aTexts[ j ].text = g_oSettings.get( sPath, m_aTextKeys[ j ], m_aTexts[ j ].text );
		for( var k = 0; k < m_aCombos.length; k++ )
			selectText( m_aCombos[ k ], g_oSettings.get( sPath, m_aComboKeys[ k ], m_aCombos[ k ].currentText ) );
	}

	function setOptions(){
		var sPath = g_oActions.stripSpaces( g_sTOOL_NAME );
		for( var i = 0; i < m_aCheckBoxes.length; i++ )
			g_oSettings.set( sPath, m_aCheckKeys[ i ], m_aCheckBoxes[ i ].checked );
		for( var j = 0; j < m_aTexts.length; j++ )
			g_oSettings.set( sPath, m_aTextKeys[ j ], m_aTexts[ j ].text );
		for( var k = 0; k < m_aCombos.length; k++ )
			g_oSettings.set( sPath, m_aComboKeys[ k ], m_aCombos[ k ].currentText );
	}
)KYLIB";

// Hours go through % 12 with 0 shown as 12: 0:05 gives "12:05 am", 13:05 gives "1:05 pm". A
// missing or invalid date gives an empty text, so the what's-this line keeps its label. The text
// ends with doDialog still open.
const char kyPresetDialogInfoScript[] = R"KYLIB(	// "dddd, MMMM d yyyy h:mm ap"
	function formatDate( oDate ){
		if( !oDate || isNaN( oDate.getTime() ) )
			return "";
		var aDays = [ "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" ];
		var aMonths = [ "January", "February", "March", "April", "May", "June", "July", "August",
			"September", "October", "November", "December" ];
		var nHour = oDate.getHours() % 12;
		var nMinutes = oDate.getMinutes();
		return aDays[ oDate.getDay() ] + ", " + aMonths[ oDate.getMonth() ] + " " + oDate.getDate() + " " +
			oDate.getFullYear() + " " + ( nHour == 0 ? 12 : nHour ) + ":" + ( nMinutes < 10 ? "0" : "" ) + nMinutes +
			( oDate.getHours() < 12 ? " am" : " pm" );
	}

	function doDialog(){
		doCommon();
		m_wDialog.caption = String( "%1 (%2)" ).arg( g_sTOOL_NAME ).arg( g_sSCRIPT_NAME );
		m_wDialog.whatsThis = String( "<b>File : </b> %1<br>" ).arg( g_sSCRIPT_NAME ) +
			String( "<b>Type : </b> %1<br>" ).arg( getScriptType() ) +
			String( "<b>Size : </b> %1<br>" ).arg( g_oFILE.sizeStr() ) +
			String( "<b>Version : </b> %1<br>" ).arg( getScriptVersionString() ) +
			String( "<b>Created : </b> %1<br>" ).arg( formatDate( g_oFILE.created() ) ) +
			String( "<b>Modified : </b> %1" ).arg( formatDate( g_oFILE.lastModified() ) );
)KYLIB";

// The stretched empty column 1 keeps the help button at the left and pushes the other two to the
// right. The typeof test lets the script run where MainWindow is not defined at all; the help
// button is then shown but not connected.
const char kyPresetDialogButtonsScript[] = R"KYLIB(		var wButtons = new KyGroupBox( m_wDialog );
		wButtons.flat = true;
		var wButtonGrid = new KyGridLayout( wButtons );
		wButtonGrid.margin = m_nMARGIN;
		wButtonGrid.spacing = m_nSPACING;
		var wHelp = new KyPushButton( wButtons );
		wHelp.pixmap = new Pixmap( String( "%1/images/icons/whatsthissmallicon.png" ).arg( App.getResourcesPath() ) );
		wHelp.maxHeight = m_nMAX_BTN_HEIGHT;
		help( wHelp, "WhatsThis" );
		var oWhatsThis = ( typeof MainWindow != "undefined" && MainWindow ) ?
			MainWindow.getActionMgr().findAction( "KyWhatsThisAction" ) : undefined;
		if( oWhatsThis )
			connect( wHelp, "clicked()", oWhatsThis, "trigger()" );
		wButtonGrid.addWidget( wHelp, 0, 0 );
		wButtonGrid.setColStretch( 1, 1 );
		var wAccept = new KyPushButton( wButtons );
		wAccept.text = "&Accept";
		wAccept.minWidth = m_nMIN_BTN_WIDTH;
		wAccept.maxHeight = m_nMAX_BTN_HEIGHT;
		help( wAccept, "AcceptDialog" );
		m_wDialog.setAcceptButton( wAccept );
		wButtonGrid.addWidget( wAccept, 0, 2 );
		var wCancel = new KyPushButton( wButtons );
		wCancel.text = "&Cancel";
		wCancel.minWidth = m_nMIN_BTN_WIDTH;
		wCancel.maxHeight = m_nMAX_BTN_HEIGHT;
		help( wCancel, "CancelDialog" );
		m_wDialog.setRejectButton( wCancel );
		wButtonGrid.addWidget( wCancel, 0, 3 );
)KYLIB";
