// Pieces of text that several preset libraries are made of; a library is its pieces one after
// the other, so a fix to a shared setter reaches every preset written after it.
#include "kypresetlibraryparts.h"

// The two key states are read once, as the script starts. Code that tests them later sees what was
// held at launch, not what is held by then. The script name joins base name and extension again:
// "Smile" and "abc" give "Smile.abc".
const char kyLibScriptConstants[] = R"KYLIB(var g_oFILE = new KyFile( getScriptFileName() );
var g_sSCRIPT_NAME = String( "%1.%2" ).arg( g_oFILE.baseName() ).arg( g_oFILE.extension() );
var g_bSHIFT_PRESSED = shiftPressed();
var g_bCONTROL_PRESSED = ctrlPressed();
)KYLIB";

// These strings are both the entries of the pose page's combo boxes and the values its getters
// return, so code must compare with the constants and not with literals of its own.
const char kyLibPoseChoices[] = R"KYLIB(var g_sROOT = "Root";
var g_sSELECTED = "Selected";
var g_sNONE = "None";
var g_sRECURSIVE = "Recursive";
)KYLIB";

// The constructors are called here although their functions stand further down, which works
// because function declarations are known before the statements run. Whatever a constructor reads
// while it runs must already be assigned above this piece. KsActions reads Scene.getTime() at this
// point, so the start time is that of the script's launch.
const char kyLibObjects[] = R"KYLIB(
var g_oSettings = new KsSettings();
var g_oGui = new KsInterface();
var g_oActions = new KsActions();

)KYLIB";

// Opens the constructor and does not close it. The interface pieces that follow share these
// variables as closures, and the closing brace has to come before kyLibActionsHead, since
// KsActions must be a global function for kyLibObjects to reach it.
const char kyLibInterfaceHead[] = R"KYLIB(// The preset's dialog and its option widgets, each registered under the key it is stored by.
function KsInterface(){
	var m_nMARGIN = 5;
	var m_nSPACING = 5;
	var m_nMIN_BTN_WIDTH = 80;
	var m_nMAX_BTN_HEIGHT = 20;
	var m_nWIDGET_WIDTH = 190;
)KYLIB";

// The widgets stay undefined until the page and dialog functions make them. m_oHelp may be null:
// help() then returns at once and the notes label gets an empty text.
const char kyLibInterfaceFields[] = R"KYLIB(	var m_wDialog, m_wTabs, m_wPrefPage, m_wRecordOnExec;
	var m_oHelp = App.getHelpMgr();

)KYLIB";

// Reads the check box itself, so it can only be called once makePrefPage has made it.
const char kyLibInterfaceAccessors[] = R"KYLIB(	this.getRecordOnExec = function(){ return m_wRecordOnExec.checked; };
	this.getDialog = function(){ return m_wDialog; };
)KYLIB";

// Each getter reads its widget at the time of the call, so makePosePage must have run first.
// getLimits looks only at the "Obey Limits" button; "Turn Limits Off" has no getter, as it is the
// other choice of the same group.
const char kyLibPosePageVars[] = R"KYLIB(	var m_wNodes, m_wPropagation, m_wMorphs, m_wLimits, m_wObeyLimits, m_wLimitsOff;
	var m_wTransforms, m_wXRot, m_wYRot, m_wZRot, m_wXTran, m_wYTran, m_wZTran;
	var m_wScale, m_wXScale, m_wYScale, m_wZScale;
	this.getNodes = function(){ return m_wNodes.currentText; };
	this.getPropagation = function(){ return m_wPropagation.currentText; };
	this.getMorphs = function(){ return m_wMorphs.checked; };
	this.getLimits = function(){ return m_wObeyLimits.checked; };
	this.getTransforms = function(){ return m_wTransforms.checked; };
	this.getXRot = function(){ return m_wXRot.checked; };
	this.getYRot = function(){ return m_wYRot.checked; };
	this.getZRot = function(){ return m_wZRot.checked; };
	this.getXTran = function(){ return m_wXTran.checked; };
	this.getYTran = function(){ return m_wYTran.checked; };
	this.getZTran = function(){ return m_wZTran.checked; };
	this.getScale = function(){ return m_wScale.checked; };
	this.getXScale = function(){ return m_wXScale.checked; };
	this.getYScale = function(){ return m_wYScale.checked; };
	this.getZScale = function(){ return m_wZScale.checked; };
)KYLIB";

// addCheck and addCombo push the widget and its key into two parallel arrays, so a widget and its
// key share one index; pushing into just one array would shift every later pair. addCheck takes
// anything with a checked property, which is why the pose page also registers radio buttons and
// checkable groups. makePrefPage registers "rcrdOnExec" the same way, so a loop over m_aCheckBoxes
// reaches that box too. It needs m_wTabs to exist, and setOptions, getOptions and setDefaults to
// be declared in the same constructor, as its buttons connect to them.
const char kyLibInterfaceHelpers[] = R"KYLIB(
	function help( wWidget, sKey ){
		if( !m_oHelp )
			return;
		wWidget.whatsThis = m_oHelp.getHelpString( sKey );
		wWidget.toolTip = m_oHelp.getToolTip( sKey );
	}

	function addCheck( wBox, sKey ){
		m_aCheckBoxes.push( wBox );
		m_aCheckKeys.push( sKey );
		return wBox;
	}

	function addCombo( wCombo, sKey ){
		m_aCombos.push( wCombo );
		m_aComboKeys.push( sKey );
		return wCombo;
	}

	function check( wParent, sText, sKey ){
		var wBox = new KyCheckBox( wParent );
		wBox.text = sText;
		return addCheck( wBox, sKey );
	}

	function group( wParent, sTitle ){
		var wGroup = new KyVGroupBox( wParent );
		wGroup.title = sTitle;
		wGroup.insideMargin = m_nMARGIN;
		wGroup.insideSpacing = m_nSPACING;
		return wGroup;
	}

	function combo( wParent, sLabel, aItems, sKey, sHelp ){
		var wRow = new KyHGroupBox( wParent );
		wRow.flat = true;
		var wLabel = new KyLabel( wRow );
		wLabel.text = sLabel;
		// Right and vertically centred, against its combo box; what's-this on either says the same.
		wLabel.alignment = 0x82;
		help( wLabel, sHelp );
		var wCombo = new KyComboBox( wRow );
		for( var i = 0; i < aItems.length; i++ )
			wCombo.insertItem( aItems[ i ] );
		wCombo.minWidth = m_nWIDGET_WIDTH;
		help( wCombo, sHelp );
		return addCombo( wCombo, sKey );
	}

	// The "Preferences" tab, the same in every preset.
	function makePrefPage(){

		m_wPrefPage = group( m_wTabs, "" );
		m_wPrefPage.flat = true;
		help( m_wPrefPage, "PresetPrefTab" );
		var wPrefs = group( m_wPrefPage, "" );
		m_wRecordOnExec = check( wPrefs, "Set Preferred Options on Accept", "rcrdOnExec" );
		help( m_wRecordOnExec, "PresetPrefOnAccept" );
		var wSet = new KyPushButton( wPrefs );
		wSet.text = "&Set Preferred Options";
		help( wSet, "PresetSetPref" );
		connect( wSet, "pressed()", setOptions );
		var wRead = new KyPushButton( wPrefs );
		wRead.text = "&Read Preferred Options";
		help( wRead, "PresetReadPref" );
		connect( wRead, "pressed()", getOptions );
		var wRestore = new KyPushButton( wPrefs );
		wRestore.text = "Restore &Default Options";
		help( wRestore, "PresetRestoreDef" );
		connect( wRestore, "pressed()", setDefaults );
		var wNotes = group( m_wPrefPage, "Notes :" );
		wNotes.minWidth = 290;
		var wNote = new KyLabel( wNotes );
		wNote.text = m_oHelp ? m_oHelp.getHelpString( "PresetNotes" ) : "";
		return m_wPrefPage;
	}

)KYLIB";

// Part of a function body that the neighbouring pieces open and close. The four numbers are first
// row, last row, first column and last column, so the tabs fill row 0 across columns 0 to 3.
// m_wDialog and m_wTabs must have been made before.
const char kyLibDialogLayout[] = R"KYLIB(		var wGrid = new KyGridLayout( m_wDialog );
		wGrid.margin = m_nMARGIN;
		wGrid.spacing = m_nSPACING;
		wGrid.addMultiCellWidget( m_wTabs, 0, 0, 0, 3 );
)KYLIB";

// Puts the buttons in row 1 across the same four columns, below the tabs. It uses wGrid from
// kyLibDialogLayout and needs wButtons in scope, so it must stay in the same function and after
// the buttons piece.
const char kyLibDialogLayoutEnd[] = R"KYLIB(		wGrid.addMultiCellWidget( wButtons, 1, 1, 0, 3 );
)KYLIB";

// The Morphs and Transforms groups are checkable and stored like check boxes, each acting as a
// master switch over what it holds. In setPoseDefaults the order counts: the loop ticks every
// registered box, both limit buttons included, and only the two lines after it settle on "Obey
// Limits". The fallback to item 0 applies when selectText fails; for propagation that is "None",
// not the "Recursive" asked for.
const char kyLibPosePage[] = R"KYLIB(
	// The pose options: which nodes, morphs, limits and which transforms.
	function makePosePage(){
		var wPage = group( m_wTabs, "" );
		wPage.flat = true;
		help( wPage, "PresetOptionTab" );
		m_wNodes = combo( wPage, "Nodes :", [ g_sROOT, g_sSELECTED ], "cbNodes", "PresetPoseNode" );
		m_wPropagation = combo( wPage, "Propagation :", [ g_sNONE, g_sRECURSIVE ], "cbPrpgtn", "PresetPosePropagatation" );
		m_wMorphs = addCheck( group( wPage, "Morphs :" ), "mrphs" );
		m_wMorphs.checkable = true;
		help( m_wMorphs, "PresetPoseMorphs" );
		m_wLimits = new KyVButtonGroup( wPage );
		m_wLimits.title = "Transform Limits :";
		help( m_wLimits, "PresetPoseLimits" );
		m_wObeyLimits = new KyRadioButton( m_wLimits );
		m_wObeyLimits.text = "Obey Limits";
		addCheck( m_wObeyLimits, "obylmts" );
		m_wLimitsOff = new KyRadioButton( m_wLimits );
		m_wLimitsOff.text = "Turn Limits Off";
		addCheck( m_wLimitsOff, "lmtsoff" );
		m_wTransforms = addCheck( group( wPage, "Transforms :" ), "trnsfrms" );
		m_wTransforms.checkable = true;
		help( m_wTransforms, "PresetPoseTransforms" );
		var wRot = group( m_wTransforms, "Rotation :" );
		m_wXRot = check( wRot, "X axis", "xrot" );
		m_wYRot = check( wRot, "Y axis", "yrot" );
		m_wZRot = check( wRot, "Z axis", "zrot" );
		var wTran = group( m_wTransforms, "Translation :" );
		m_wXTran = check( wTran, "X axis", "xtran" );
		m_wYTran = check( wTran, "Y axis", "ytran" );
		m_wZTran = check( wTran, "Z axis", "ztran" );
		var wScale = group( m_wTransforms, "Scale :" );
		m_wScale = check( wScale, "General", "scale" );
		m_wXScale = check( wScale, "X axis", "xscale" );
		m_wYScale = check( wScale, "Y axis", "yscale" );
		m_wZScale = check( wScale, "Z axis", "zscale" );
		return wPage;
	}

	function setPoseDefaults(){
		if( !selectText( m_wNodes, g_sROOT ) )
			m_wNodes.currentItem = 0;
		if( !selectText( m_wPropagation, g_sRECURSIVE ) )
			m_wPropagation.currentItem = 0;
		for( var i = 0; i < m_aCheckBoxes.length; i++ )
			m_aCheckBoxes[ i ].checked = true;
		m_wLimitsOff.checked = false;
		m_wObeyLimits.checked = true;
	}
)KYLIB";

// Opens the constructor whose variables all later action pieces share. m_oElement is what the
// property setters write to, and while it is undefined they return false. m_oObject is where
// morphs are looked up. m_aImagePaths is used as a map from a saved path to the file the user
// located. With m_bONE_VALUE_CLEARS_KEYS left false, a single value is set without deleting the
// property's keys.
const char kyLibActionsHead[] = R"KYLIB(function KsActions(){
	var m_nSTART_TIME = Scene.getTime();
	var m_bAskImage = true;
	var m_aImagePaths = {};
	var m_oElement = undefined;
	var m_oObject = undefined;
	var m_oSkeleton = undefined;
	var m_aNodes = [];
	// Set by the presets whose one saved value stands for the whole timeline.
	var m_bONE_VALUE_CLEARS_KEYS = false;
)KYLIB";

// All start as true, so the setters let everything through until readPoseOptions has copied the
// page's choices. The Pos flags come from the page's Tran getters and the Scl flags from its Scale
// getters.
const char kyLibPoseFlags[] = R"KYLIB(	var m_bMorphs = true;
	var m_bLimits = true;
	var m_bTransforms = true;
	var m_bXRot = true, m_bYRot = true, m_bZRot = true;
	var m_bXPos = true, m_bYPos = true, m_bZPos = true;
	var m_bGScl = true, m_bXScl = true, m_bYScl = true, m_bZScl = true;
)KYLIB";

// Makes inner functions callable from outside as members of g_oActions. They may be declared
// further down, but each must be declared somewhere inside this KsActions, or the constructor
// fails on the unknown name. setImageProperty therefore needs kyLibMaterialSetters or
// kyLibElementMaps in the library, and begin needs the library's own closing piece.
const char kyLibActionsCommon[] = R"KYLIB(
	this.addToArray = addToArray;
	this.isInArray = isInArray;
	this.stripSpaces = stripSpaces;
	this.collectNodes = collectNodes;
	this.checkAnimationRange = checkAnimationRange;
	this.getImage = getImage;
	this.isInArrayByName = isInArrayByName;
	this.setNumericProperty = setNumericProperty;
	this.setColorProperty = setColorProperty;
	this.setImageProperty = setImageProperty;
	this.begin = begin;
)KYLIB";

// setValues takes a list of one entry as a plain value and any longer list as time and value
// pairs, shifted by the start time: with a start of 1000, [ 0, 1, 160, 0.5 ] writes 1 at 1000 and
// 0.5 at 1160. The map is set only after the values were accepted. setNumericProperty turns colour
// properties away, since their entries are arrays of three. In collectNodes, bRecurse moves a bone
// up to its highest selected ancestor, looking no further than the first parent that is not a
// bone, so a selected branch is handled from its top.
const char kyLibActionsNodes[] = R"KYLIB(	function collectNodes( bSelected, bRecurse, bFromRoot ){
		var aCandidates = [];
		var aResult = [];
		if( bSelected ){
			aCandidates = Scene.getSelectedNodeList();
			if( aCandidates.length == 0 ){
				MessageBox.warning( "This action requires an item within the scene to be selected.",
					"Selection Error", "&OK", "" );
				return aResult;
			}
		}
		else{
			for( var i = 0; i < Scene.getNumNodes(); i++ )
				aCandidates.push( Scene.getNode( i ) );
		}
		for( var n = 0; n < aCandidates.length; n++ ){
			var oNode = aCandidates[ n ];
			if( oNode.inherits( "KyBone" ) ){
				if( bFromRoot ){
					var oSkeleton = oNode.getSkeleton();
					if( oSkeleton )
						oNode = oSkeleton;
				}
				else if( bRecurse ){
					var oParent = oNode.getNodeParent();
					while( oParent ){
						if( oParent.isSelected() )
							oNode = oParent;
						if( !oParent.inherits( "KyBone" ) )
							break;
						oParent = oParent.getNodeParent();
					}
				}
			}
			addToArray( aResult, oNode );
		}
		return aResult;
	}

	function checkAnimationRange( nTime ){
		var nEnd = m_nSTART_TIME + nTime;
		var oAnim = Scene.getAnimRange();
		var oPlay = Scene.getPlayRange();
		if( nEnd <= oAnim.end && nEnd <= oPlay.end )
			return;
		var nAnswer = MessageBox.question( String( "This %1 contains information for frames beyond the length of your current\n" +
			"timeline. Would you like to add frames to the timeline in order to import the entire file?" ).arg( g_sTOOL_NAME ),
			"Animation Range : Total Frames", "&Yes", "&No" );
		if( nAnswer != 0 )
			return;
		if( oAnim.end < nEnd )
			Scene.setAnimRange( oAnim.start, nEnd );
		if( oPlay.end < nEnd )
			Scene.setPlayRange( oPlay.start, nEnd );
	}

	function getImage( sPath ){
		if( !sPath )
			return null;
		var sFile = sPath;
		if( !new KyFile( sFile ).exists() ){
			var sAbsolute = App.getContentMgr().getAbsolutePath( sPath, true );
			if( sAbsolute )
				sFile = sAbsolute;
			else if( !m_bAskImage )
				return null;
			else if( m_aImagePaths[ sPath ] )
				sFile = m_aImagePaths[ sPath ];
			else{
				var oMissing = new KyFile( sPath );
				var nAnswer = MessageBox.warning( String( "Could not find file: %1" )
					.arg( String( "%1.%2" ).arg( oMissing.baseName() ).arg( oMissing.extension() ) ),
					"Unable to locate file", "&Locate...", "&Skip", "Stop &Asking" );
				if( nAnswer == 2 )
					m_bAskImage = false;
				if( nAnswer != 0 )
					return null;
				sFile = FileDialog.doImageDialog( true, oMissing.fileName() );
				if( !sFile )
					return null;
				m_aImagePaths[ sPath ] = sFile;
			}
		}
		return App.getImageMgr().getImage( sFile );
	}

	function toColor( aEntry ){
		return new Color( aEntry[ 0 ], aEntry[ 1 ], aEntry[ 2 ] );
	}

	function setValues( oProperty, aValues, bColor ){
		if( aValues.length == 1 ){
			if( m_bONE_VALUE_CLEARS_KEYS ){
				oProperty.deleteAllKeys();
				if( bColor )
					oProperty.setColorValue( 0, toColor( aValues[ 0 ] ) );
				else
					oProperty.setValue( 0, aValues[ 0 ] );
				return true;
			}
			if( bColor )
				oProperty.setColorValue( toColor( aValues[ 0 ] ) );
			else
				oProperty.setValue( aValues[ 0 ] );
			return true;
		}
		if( !oProperty.canAnimate() )
			return false;
		for( var i = 0; i + 1 < aValues.length; i += 2 ){
			if( bColor )
				oProperty.setColorValue( m_nSTART_TIME + aValues[ i ], toColor( aValues[ i + 1 ] ) );
			else
				oProperty.setValue( m_nSTART_TIME + aValues[ i ], aValues[ i + 1 ] );
		}
		return true;
	}


	function setNumericProperty( sName, aValues, sMap ){
		var oProperty = m_oElement ? m_oElement.findProperty( sName ) : null;
		if( !oProperty || !oProperty.inherits( "KyNumericProperty" ) || oProperty.inherits( "KyColorProperty" ) )
			return false;
		if( !setValues( oProperty, aValues, false ) )
			return false;
		setPropertyMap( oProperty, sMap );
		return true;
	}

	function setColorProperty( sName, aValues, sMap ){
		var oProperty = m_oElement ? m_oElement.findProperty( sName ) : null;
		if( !oProperty || !oProperty.inherits( "KyColorProperty" ) )
			return false;
		if( !setValues( oProperty, aValues, true ) )
			return false;
		setPropertyMap( oProperty, sMap );
		return true;
	}
)KYLIB";

// A setter returns false when its target is missing or the user's choices exclude it. In
// setTransformProperty an unticked axis leaves oControl null, just as an unknown name does: with X
// rotation off, "XRotate" changes nothing. Clamping is switched off before the value is written,
// so that a value outside the limits is kept, and only on controls that this preset sets.
// m_bTransforms overrules the single axes. readPoseOptions reads the widgets, so it must run after
// makePosePage and before the first setter.
const char kyLibPoseSetters[] = R"KYLIB(	this.setMorphProperty = setMorphProperty;
	this.setTransformProperty = setTransformProperty;

	function setMorphProperty( sName, aValues ){
		if( !m_bMorphs || !m_oObject )
			return false;
		var oMorph = m_oObject.findModifier( sName );
		if( !oMorph || !oMorph.inherits( "KyMorph" ) )
			return false;
		return setValues( oMorph.getValueChannel(), aValues, false );
	}

	function setTransformProperty( sName, aValues ){
		if( !m_bTransforms || !m_oElement )
			return false;
		var oControl = null;
		switch( sName ){
			case "XRotate": if( m_bXRot ) oControl = m_oElement.getXRotControl(); break;
			case "YRotate": if( m_bYRot ) oControl = m_oElement.getYRotControl(); break;
			case "ZRotate": if( m_bZRot ) oControl = m_oElement.getZRotControl(); break;
			case "XTranslate": if( m_bXPos ) oControl = m_oElement.getXPosControl(); break;
			case "YTranslate": if( m_bYPos ) oControl = m_oElement.getYPosControl(); break;
			case "ZTranslate": if( m_bZPos ) oControl = m_oElement.getZPosControl(); break;
			case "Scale": if( m_bGScl ) oControl = m_oElement.getScaleControl(); break;
			case "XScale": if( m_bXScl ) oControl = m_oElement.getXScaleControl(); break;
			case "YScale": if( m_bYScl ) oControl = m_oElement.getYScaleControl(); break;
			case "ZScale": if( m_bZScl ) oControl = m_oElement.getZScaleControl(); break;
			default: break;
		}
		if( !oControl )
			return false;
		if( !m_bLimits )
			oControl.setIsClamped( false );
		return setValues( oControl, aValues, false );
	}


	// The pose page's choices, read once before anything is set.
	function readPoseOptions(){
		m_bMorphs = g_oGui.getMorphs();
		m_bLimits = g_oGui.getLimits();
		m_bTransforms = g_oGui.getTransforms();
		m_bXRot = g_oGui.getXRot();
		m_bYRot = g_oGui.getYRot();
		m_bZRot = g_oGui.getZRot();
		m_bXPos = g_oGui.getXTran();
		m_bYPos = g_oGui.getYTran();
		m_bZPos = g_oGui.getZTran();
		m_bGScl = g_oGui.getScale();
		m_bXScl = g_oGui.getXScale();
		m_bYScl = g_oGui.getYScale();
		m_bZScl = g_oGui.getZScale();
	}
)KYLIB";

// Must stand before kyLibObjects: kyLibMaterialState copies g_sABSOLUTE_MAPS while KsActions is
// being constructed, and would otherwise get undefined, which matches neither "Replace" nor
// "Ignore".
const char kyLibMapChoices[] = R"KYLIB(var g_sALL = "All";
var g_sABSOLUTE_MAPS = "Replace";
var g_sIGNORE_MAPS = "Ignore";
)KYLIB";

// The text returned is one of the constants the combo box was filled with, so it can be compared
// with them directly. Both getters need makeMaterialPage to have run.
const char kyLibMaterialPageVars[] = R"KYLIB(	var m_wSurfaces, m_wMapSettings;
	this.getSurfaces = function(){ return m_wSurfaces.currentText; };
	this.getMapSettings = function(){ return m_wMapSettings.currentText; };
)KYLIB";

// The default for the surfaces is an argument, so each library can pick its own, while maps
// default to "Replace". If selectText fails, item 0 is taken: "All" for surfaces and "Replace" for
// maps. The page also uses g_sSELECTED, which the library has to declare apart from
// kyLibMapChoices.
const char kyLibMaterialPage[] = R"KYLIB(
	// Which surfaces take the materials, and what becomes of their maps.
	function makeMaterialPage(){
		var wPage = group( m_wTabs, "" );
		wPage.flat = true;
		help( wPage, "PresetOptionTab" );
		m_wSurfaces = combo( wPage, "Surfaces :", [ g_sALL, g_sSELECTED ], "cbSurfaces", "PresetSurface" );
		m_wMapSettings = combo( wPage, "Map Settings :", [ g_sABSOLUTE_MAPS, g_sIGNORE_MAPS ], "cbMapSettings", "PresetSurfaceMap" );
		return wPage;
	}

	function setMaterialDefaults( sSurfaces ){
		if( !selectText( m_wSurfaces, sSurfaces ) )
			m_wSurfaces.currentItem = 0;
		if( !selectText( m_wMapSettings, g_sABSOLUTE_MAPS ) )
			m_wMapSettings.currentItem = 0;
	}
)KYLIB";

// m_oNode is where prepareMaterial starts its walk, and m_sMaterialType and m_sDefinitionFile say
// what the material must become, so all three have to be set before that call. An undefined
// definition file means that only the class is compared. m_aNewMaterials remembers the materials
// already made, so that surfaces with the same material name share one.
const char kyLibMaterialState[] = R"KYLIB(	var m_oNode = undefined;
	var m_aMaterials = [];
	var m_aNewMaterials = [];
	var m_sMaterialType = undefined;
	var m_sDefinitionFile = undefined;
	var m_sMapSettings = g_sABSOLUTE_MAPS;
)KYLIB";

// prepareMaterial leaves a material alone when class and definition file already match. Otherwise
// processMaterials walks down from m_oNode through all child nodes, unlike collectMaterials, which
// follows bones only, and buildMaterial puts the new material in m_oElement for the setters that
// come next. If m_oElement has not changed after the walk, it is cleared, so the following
// property lines return false instead of writing to the wrong class. The text ends inside
// buildMaterial's branch for a name not yet made; the code placed there must assign oNewMaterial
// or leave the function.
const char kyLibMaterialSetters[] = R"KYLIB(	this.collectMaterials = collectMaterials;
	this.processMaterials = processMaterials;
	this.prepareMaterial = prepareMaterial;

	// "Replace" takes the map away first; "Ignore" leaves maps and images as they are.
	function setPropertyMap( oProperty, sMap ){
		if( !oProperty.isMappable() )
			return;
		if( m_sMapSettings == g_sABSOLUTE_MAPS )
			oProperty.clearMap();
		if( !sMap || m_sMapSettings == g_sIGNORE_MAPS )
			return;
		// The map is set by its file: scripts reach setMap's text form, not its texture form.
		var oImage = getImage( sMap );
		if( oImage )
			oProperty.setMap( oImage.getFilename() );
	}

	function setImageProperty( sName, sMap ){
		var oProperty = m_oElement ? m_oElement.findProperty( sName ) : null;
		if( !oProperty || !oProperty.inherits( "KyImageProperty" ) )
			return false;
		if( m_sMapSettings == g_sABSOLUTE_MAPS )
			oProperty.setValue( null );
		if( !sMap || m_sMapSettings == g_sIGNORE_MAPS )
			return true;
		var oImage = getImage( sMap );
		if( oImage )
			oProperty.setValue( oImage );
		return true;
	}

	// The materials of the node's shapes, and with bRecurse those of its bones, each once.
	function collectMaterials( oNode, bSelectedOnly, bRecurse ){
		if( !oNode )
			return;
		var oObject = oNode.getObject();
		if( oObject ){
			for( var i = 0; i < oObject.getNumShapes(); i++ ){
				var oShape = oObject.getShape( i );
				var nMaterials = bSelectedOnly ? oShape.getNumSelectedMaterials() : oShape.getNumMaterials();
				for( var j = 0; j < nMaterials; j++ )
					addToArray( m_aMaterials, bSelectedOnly ? oShape.getSelectedMaterial( j ) : oShape.getMaterial( j ) );
			}
		}
		if( !bRecurse )
			return;
		for( var n = 0; n < oNode.getNumNodeChildren(); n++ ){
			var oChild = oNode.getNodeChild( n );
			if( oChild.inherits( "KyBone" ) )
				collectMaterials( oChild, bSelectedOnly, bRecurse );
		}
	}

	// Every surface below the node whose material has the name of one of aMaterials.
	function processMaterials( oNode, aMaterials ){
		var oObject = oNode.getObject();
		if( oObject ){
			for( var i = 0; i < oObject.getNumShapes(); i++ ){
				var oShape = oObject.getShape( i );
				// Replacing changes the shape's list, so it is read first.
				var aShapeMaterials = [];
				for( var j = 0; j < oShape.getNumMaterials(); j++ )
					aShapeMaterials.push( oShape.getMaterial( j ) );
				for( var k = 0; k < aShapeMaterials.length; k++ ){
					if( isInArrayByName( aMaterials, aShapeMaterials[ k ] ) >= 0 )
						buildMaterial( oShape, aShapeMaterials[ k ] );
				}
			}
		}
		for( var n = 0; n < oNode.getNumNodeChildren(); n++ )
			processMaterials( oNode.getNodeChild( n ), aMaterials );
	}

	function needsRebuild( oMaterial ){
		if( oMaterial.className() != m_sMaterialType )
			return true;
		return m_sDefinitionFile != undefined && oMaterial.inherits( "KyShaderMaterial" ) &&
			oMaterial.getDefinitionFile() != m_sDefinitionFile;
	}

	function prepareMaterial(){
		if( !m_oElement || !needsRebuild( m_oElement ) )
			return;
		var oOld = m_oElement;
		processMaterials( m_oNode, [ m_oElement ] );
		// A material that could not be made anew keeps its class and its values.
		if( m_oElement == oOld )
			m_oElement = undefined;
	}

	function buildMaterial( oShape, oMaterial ){
		var nIndex = isInArrayByName( m_aNewMaterials, oMaterial );
		var oNewMaterial = undefined;
		if( nIndex < 0 ){)KYLIB";

// Runs on with oNewMaterial already made, as setName is called on it at once. The new material
// takes the old name before it is stored, because later lookups go by name: if two shapes both use
// "Skin", the first makes the material and the second finds it at index 0 and reuses it. The
// comparison with oMaterial covers a shape that already holds the new material, which must not be
// replaced by itself. copyFrom brings over the old values first, so the preset's own lines, which
// come later, win.
const char kyLibBuildMaterialTail[] = R"KYLIB(			oNewMaterial.setName( oMaterial.name );
			oNewMaterial.setLabel( oMaterial.getLabel() );
			m_aNewMaterials.push( oNewMaterial );
		}
		else
			oNewMaterial = m_aNewMaterials[ nIndex ];
		if( oNewMaterial != oMaterial ){
			oNewMaterial.copyFrom( oMaterial );
			oShape.replaceMaterial( oMaterial, oNewMaterial );
		}
		m_oElement = oNewMaterial;
	}
)KYLIB";

// The map setters of presets that put back what a line names: no map where it names none.
const char kyLibElementMaps[] = R"KYLIB(	// A line without a map takes the property's map away.
	function setPropertyMap( oProperty, sMap ){
		if( !oProperty.isMappable() )
			return;
		// The map is set by its file: scripts reach setMap's text form, not its texture form.
		var oImage = getImage( sMap );
		if( oImage )
			oProperty.setMap( oImage.getFilename() );
		else
			oProperty.clearMap();
	}

	function setImageProperty( sName, sMap ){
		var oProperty = m_oElement ? m_oElement.findProperty( sName ) : null;
		if( !oProperty || !oProperty.inherits( "KyImageProperty" ) )
			return false;
		oProperty.setValue( getImage( sMap ) );
		return true;
	}

)KYLIB";
