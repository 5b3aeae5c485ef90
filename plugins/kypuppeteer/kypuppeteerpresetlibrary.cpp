/*
 * Supplies the fixed script text of a Puppeteer preset, in three parts that a caller joins with
 * text of its own. head() stops inside an open array of layer names and tail() closes it, so the
 * names belong between the two. createLayersHead() starts the function that tail()'s code calls.
 * The constants are fragments, cut where the shared preset pieces are inserted, and several begin
 * or end in the middle of a function, so the order in which they are joined is part of the
 * script's syntax.
 */
#include "kypuppeteerpresetlibrary.h"

#include "general/kypresetscriptparts.h"

namespace {

// Raw literals reach the script as written, with tabs, quotes and backslashes intact. KsSettings,
// KsInterface and KsActions can be constructed above their definitions because function
// declarations are hoisted. The assignments are not: while KsInterface is being constructed,
// g_oACTIONS is still undefined, so the constructor's own body must not use it. The two action
// texts are shared by the combo box and by the comparison in begin, so changing one here keeps
// both in step.
const char kyPuppeteerLibConstants[] = R"KYLIB(// KAV Studio Puppeteer Preset library
var g_sTOOL_NAME = "Puppeteer Preset";
var g_oFILE = new KyFile( getScriptFileName() );
var g_sSCRIPT_NAME = String( "%1.%2" ).arg( g_oFILE.baseName() ).arg( g_oFILE.extension() );
var g_bSHIFT_PRESSED = shiftPressed();
var g_bCONTROL_PRESSED = ctrlPressed();
var g_nMARGIN = 5;
var g_nSPACING = 5;
var g_nMIN_BTN_WIDTH = 80;
var g_nMAX_BTN_HEIGHT = 20;
var g_nWIDGET_WIDTH = 190;
var g_sREPLACE_ALL = "Replace All Layers";
var g_sADD = "Add to Layers";

var g_oSETTINGS = new KsSettings();
var g_oUI = new KsInterface();
var g_oACTIONS = new KsActions();

)KYLIB";

// Stops inside KsInterface, whose closing brace comes in kyPuppeteerLibInterfaceTail, so the
// pieces joined in between share its local variables.
const char kyPuppeteerLibInterface[] = R"KYLIB(// The preset's dialog, built whether it is shown or not, with the option widgets that the
// preferred options are recorded from, each under its key.
function KsInterface(){
	var m_nMARGIN = g_nMARGIN;
	var m_nSPACING = g_nSPACING;
	var m_nMIN_BTN_WIDTH = g_nMIN_BTN_WIDTH;
	var m_nMAX_BTN_HEIGHT = g_nMAX_BTN_HEIGHT;
)KYLIB";

const char kyPuppeteerLibInterfaceFields[] = R"KYLIB(	var m_wDialog, m_wTabs, m_wOptionsPage, m_wPrefsPage;
	var m_wAction, m_wFromList, m_wLayerList, m_wRecordOnExec;
	var m_aListItems = [];

)KYLIB";

// Holds the body of KsInterface up to the dialog's layout. register appends a widget and its key
// to two arrays in one step, so both keep the same index. m_wTabs has to exist before flatPage is
// called, as it becomes the page's parent. prefHelp removes the first ampersand, the shortcut
// mark, so "&Set Preferred Options" is shown in the help as "Set Preferred Options"; a second one
// would remain. doCommon ends with setDefaults, which gives the options their values even when the
// dialog is not shown.
const char kyPuppeteerLibInterfaceBody[] = R"KYLIB(	this.getSelectedItems = getSelectedItems;
	this.getAction = function(){ return m_wAction.currentText; };
	this.useList = function(){ return m_wFromList.checked; };

	function register( aWidgets, aNames, wWidget, sName ){
		aWidgets.push( wWidget );
		aNames.push( sName );
		return wWidget;
	}

	function flatPage( sWhatsThis ){
		var wPage = new KyVGroupBox( m_wTabs );
		wPage.flat = true;
		wPage.insideMargin = g_nMARGIN;
		wPage.insideSpacing = g_nSPACING;
		wPage.whatsThis = sWhatsThis;
		return wPage;
	}

	// What's-this of a preference control: its text in bold, then what it does.
	function prefHelp( sText, sSentences ){
		return "<b>" + String( sText ).replace( "&", "" ) + " :</b><br>" + sSentences;
	}

	function prefButton( wParent, sText, sSentences, fPressed ){
		var wButton = new KyPushButton( wParent );
		wButton.text = sText;
		wButton.whatsThis = prefHelp( sText, sSentences );
		connect( wButton, "pressed()", fPressed );
		return wButton;
	}

	function doCommon(){
		m_wDialog = new KyDialog();
		m_wTabs = new KyTabWidget( m_wDialog );

		m_wOptionsPage = flatPage( "<b>Options :</b><br>" +
			"This tab allows you to change options that control how this preset is applied." );
		var wActionBox = new KyGroupBox( m_wOptionsPage );
		wActionBox.columns = 2;
		var sActionHelp = "<b>Action :</b><br>" +
			"This option allows you to choose how you want to use this preset." +
			"<ul><li><b>" + g_sREPLACE_ALL + "</b>" +
			" - Delete all layers that may already be present for the selected figure, and create new layers from this preset.</li>" +
			"<li><b>" + g_sADD + "</b>" +
			" - Add the layers from this preset to those that may already be be present for the selected figure.</li></ul>";
		var wActionLabel = new KyLabel( wActionBox );
		wActionLabel.text = "Action :";
		// Right-aligned and vertically centred against its combo box.
		wActionLabel.alignment = 0x82;
		wActionLabel.whatsThis = sActionHelp;
		m_wAction = register( m_aCombos, m_aComboKeys, new KyComboBox( wActionBox ), "cbAction" );
		m_wAction.insertItem( g_sADD );
		m_wAction.insertItem( g_sREPLACE_ALL );
		m_wAction.minWidth = g_nWIDGET_WIDTH;
		m_wAction.whatsThis = sActionHelp;

		m_wFromList = new KyVGroupBox( m_wOptionsPage );
		m_wFromList.title = "From List :";
		m_wFromList.checkable = true;
		m_wFromList.insideMargin = g_nMARGIN;
		m_wFromList.insideSpacing = g_nSPACING;
		m_wFromList.whatsThis = "<b>From List :</b><br>" +
			"This option determines which layers will be created, all the layers from the preset, or only those selected from the list.";
		m_wLayerList = new KyListView( m_wFromList );
		m_wLayerList.addColumn( "Index" );
		m_wLayerList.addColumn( "Name" );
		m_wLayerList.setSorting( 0 );
		m_wLayerList.allColumnsShowFocus = true;
		// The last column takes the spare width; rows are picked as in a file list.
		m_wLayerList.resizeMode = 2;
		m_wLayerList.selectionMode = 2;
		m_wTabs.addTab( m_wOptionsPage, "Options" );

		m_wPrefsPage = flatPage( "<b>Preferences :</b><br>" +
			"This tab allows you to change your preferences for how this preset type is applied." );
		var wPrefs = new KyVGroupBox( m_wPrefsPage );
		wPrefs.insideMargin = g_nMARGIN;
		wPrefs.insideSpacing = g_nSPACING;
		m_wRecordOnExec = register( m_aCheckBoxes, m_aCheckKeys, new KyCheckBox( wPrefs ), "rcrdOnExec" );
		m_wRecordOnExec.text = "Set &Preferred Options on Accept";
		m_wRecordOnExec.whatsThis = prefHelp( m_wRecordOnExec.text,
			"If this box is checked when you press the Accept button, all of your options are recorded. " +
			"Recorded options include the state of this box as well, so unless this box is unchecked later, " +
			"the recorded options will continue to update with each execution." );
		prefButton( wPrefs, "&Set Preferred Options",
			"This button records the preferred options for this script, for subsequent use.", setOptions );
		prefButton( wPrefs, "&Read Preferred Options",
			"This button retrieves the preferred options for this preset type, from the previous recording.", getOptions );
		prefButton( wPrefs, "Restore &Default Options",
			"This button restores the default values, contained within this preset, to the available options.", setDefaults );
		var wNotes = new KyVGroupBox( m_wPrefsPage );
		wNotes.title = "Notes :";
		wNotes.minWidth = g_nWIDGET_WIDTH + 100;
		var wNotesText = new KyLabel( wNotes );
		wNotesText.text = "<ul>" +
			"<li><b>Click</b> : Execute script with default options.</li>" +
			"<li><b>Click + Shift</b> : Execute with preferred options.</li>" +
			"<li><b>Click + Ctrl/Cmd</b> : Launch this dialog.</li>" +
			"</ul>";
		m_wTabs.addTab( m_wPrefsPage, "Preferences" );

		setDefaults();
	}

	function setDefaults(){
		selectText( m_wAction, g_sADD );
		m_wFromList.checked = false;
		m_wRecordOnExec.checked = false;
	}

	// The texts of the dialog's buttons, by the keys that the button bar asks for.
	function help( wWidget, sKey ){
		switch( sKey ){
			case "WhatsThis":
				wWidget.toolTip = "Click for interactive help";
				wWidget.whatsThis = "<b>What\'s This\?:</b><br>" +
					"This tool is used to provide brief descriptions for the different elements in the KAV Studio<sup>TM</sup> " +
					"interface. To use it, simply click this button (or use the keyboard shortcut) and with the \"What\'s This\?\" " +
					"cursor, select an interface element to find out more about it.";
				break;
			case "AcceptDialog":
				wWidget.toolTip = "Click to accept this dialog";
				wWidget.whatsThis = "<b>Accept:</b><br>" +
					"Click here to accept this dialog.<br><br>" +
					"Accepting this dialog will commit the affect of the settings in this dialog, and close it.";
				break;
			case "CancelDialog":
				wWidget.toolTip = "Click to cancel this dialog";
				wWidget.whatsThis = "<b>Cancel:</b><br>" +
					"Click here to cancel this dialog.<br><br>" +
					"Canceling this dialog will revert any changes made to the settings in this dialog, and close it.";
				break;
			default:
				break;
		}
	}

)KYLIB";

// Puts the tabs in grid row 0 across columns 0 to 2; the buttons follow in row 1 across the same
// columns.
const char kyPuppeteerLibDialogLayout[] = R"KYLIB(		var wDialogGrid = new KyGridLayout( m_wDialog );
		wDialogGrid.margin = g_nMARGIN;
		wDialogGrid.spacing = g_nSPACING;
		wDialogGrid.addMultiCellWidget( m_wTabs, 0, 0, 0, 2 );
)KYLIB";

// Uses wButtons, so it has to follow the shared buttons piece. Each row shows its index as text in
// column 0 and the layer name in column 1, and starts out checked, so switching on the list
// without further changes still takes all layers.
const char kyPuppeteerLibDialogLayoutEnd[] = R"KYLIB(		wDialogGrid.addMultiCellWidget( wButtons, 1, 1, 0, 2 );

		var aNames = g_oACTIONS.getLayerNames();
		for( var i = 0; i < aNames.length; i++ ){
			var oItem = new KyCheckListItem( m_wLayerList, 1, i );
			oItem.setText( 0, String( i ) );
			oItem.setText( 1, aNames[ i ] );
			oItem.on = true;
			m_aListItems.push( oItem );
		}
)KYLIB";

// Each name is stored at the index read from its row's text, so sorting the view cannot shift it.
// With layers A, B and C and B unchecked, the result is A, undefined, C: positions still match the
// preset's own numbering. The piece ends inside the array literal that takes the layer names.
const char kyPuppeteerLibInterfaceTail[] = R"KYLIB(
	// By each row's index: its layer name when it is checked, else nothing.
	function getSelectedItems(){
		var aItems = [];
		for( var i = 0; i < m_aListItems.length; i++ ){
			var oItem = m_aListItems[ i ];
			aItems[ Number( oItem.text( 0 ) ) ] = oItem.on ? oItem.text( 1 ) : undefined;
		}
		return aItems;
	}
}

// What the preset does, on the layer names that the file gives it.
function KsActions(){
	var m_aLayerNames = 
	[
)KYLIB";

// Starts by closing the array that head() left open. Functions can be published through this
// before their definitions, again thanks to hoisting; begin, for one, is defined in a later piece.
const char kyPuppeteerLibTail[] = R"KYLIB(	];

	this.getLayerNames = getLayerNames;
	this.addToArray = addToArray;
	this.isInArray = isInArray;
	this.isInArrayByName = isInArrayByName;
	this.stripSpaces = stripSpaces;
	this.begin = begin;

	function getLayerNames(){
		return m_aLayerNames;
	}
)KYLIB";

// The layer list is replaced only when the From List box is checked; otherwise the full list goes
// to createLayers. The two closing braces end begin and KsActions. The last line is what starts
// the preset: it runs after the objects at the top of the script have been created, and the Ctrl
// state read there decides whether the dialog appears.
const char kyPuppeteerLibBegin[] = R"KYLIB(	function begin(){
		var bReplace = g_oUI.getAction() == g_sREPLACE_ALL;
		setBusyCursor();
		if( g_oUI.useList() )
			m_aLayerNames = g_oUI.getSelectedItems();
		createLayers( m_aLayerNames, bReplace );
		clearBusyCursor();
	}
}

g_bCONTROL_PRESSED ? g_oUI.doDialog() : g_oUI.doNoDialog();

)KYLIB";

// A selected bone is exchanged for its skeleton, so the layers go to the whole figure. The typeof
// test comes first because reading an undeclared MainWindow would throw; without it, or without
// the pane, a warning is shown and no layer is touched. The text ends inside the last else block,
// so the caller has to add the code that makes the layers and then two closing braces, for the
// block and the function.
const char kyPuppeteerCreateLayersHead[] = R"KYLIB(// Makes the saved layers on the selected item, through the Puppeteer pane.
function createLayers( aLayerNames, bReplace ){
	var oNode = Scene.getPrimarySelection();
	if( oNode && oNode.inherits( "KyBone" ) )
		oNode = oNode.getSkeleton();
	var oPuppeteerPane = ( typeof MainWindow != "undefined" && MainWindow ) ?
		MainWindow.getPaneMgr().findPane( "KyPuppeteerPane" ) : null;
	if( !oNode ){
		MessageBox.warning( "This action requires an item within the scene to be selected.", "Selection Error", "&OK", "" );
	}
	else if( !oPuppeteerPane ){
		MessageBox.warning( "Cannot find Puppeteer Pane. Loading will be aborted.", "Selection Error", "&OK", "" );
	}
	else{
		if( bReplace )
			oPuppeteerPane.deleteAllLayers( oNode );
		else
			oPuppeteerPane.deleteEmptyDefaultLayer( oNode );
)KYLIB";

} // namespace

// Script names are case-sensitive, so the shared run piece would look for objects that this
// library spells differently. The dot in the search text limits the change to member accesses on
// these two objects.
QString KyPuppeteerPresetLibrary::head()
{
    // The dialog's run and its option record are those of every preset, on this library's names
    // of the settings and actions objects.
    const QString run = QString::fromLatin1(kyPresetDialogRunScript)
                            .replace(QLatin1String("g_oSettings."), QLatin1String("g_oSETTINGS."))
                            .replace(QLatin1String("g_oActions."), QLatin1String("g_oACTIONS."));
    // The order is that of the nested script, with each shared piece placed inside the function
    // its neighbours leave open. fromLatin1 turns each byte into one character, so the fragments
    // have to stay plain ASCII: an accented letter saved as UTF-8 would come out as two
    // characters.
    return QString::fromLatin1(kyPuppeteerLibConstants) + QString::fromLatin1(kyPresetSettingsScript)
           + QString::fromLatin1(kyPuppeteerLibInterface) + QString::fromLatin1(kyPresetOptionRecordsScript)
           + QString::fromLatin1(kyPuppeteerLibInterfaceFields) + QString::fromLatin1(kyPresetInterfaceSlotsScript)
           + QString::fromLatin1(kyPuppeteerLibInterfaceBody) + QString::fromLatin1(kyPresetDialogInfoScript)
           + QString::fromLatin1(kyPuppeteerLibDialogLayout) + QString::fromLatin1(kyPresetDialogButtonsScript)
           + QString::fromLatin1(kyPuppeteerLibDialogLayoutEnd) + run + QString::fromLatin1(kyPuppeteerLibInterfaceTail);
}

// Valid only after head() and the layer names. The shared array piece goes between the two
// fragments, still within KsActions, which the second one closes.
QString KyPuppeteerPresetLibrary::tail()
{
    return QString::fromLatin1(kyPuppeteerLibTail) + QString::fromLatin1(kyPresetArrayScript)
           + QString::fromLatin1(kyPuppeteerLibBegin);
}

// As a function declaration, the result can stand after the line that starts the preset and still
// be found by begin.
QString KyPuppeteerPresetLibrary::createLayersHead()
{
    return QString::fromLatin1(kyPuppeteerCreateLayersHead);
}
