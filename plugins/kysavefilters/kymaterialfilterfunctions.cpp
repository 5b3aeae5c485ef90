// The pieces of the materials and shader libraries that the other presets do not have: their
// headings, their one-tab dialog, and begin() up to the opened undo hold, where the generated loop
// over the chosen items continues. The shader preset differs only in its heading (its name and the
// surfaces it treats by default) and in keeping one missing class instead of a list.
#include "kypresetlibraryparts.h"

const char kyMaterialsLibHeading[] = R"KYLIB(// KAV Studio Materials Preset library
var g_sTOOL_NAME = "Materials Preset";
var g_sSELECTED = "Selected";
var g_sSURFACES_DEFAULT = "All";
)KYLIB";

const char kyShaderLibHeading[] = R"KYLIB(// KAV Studio Shader Preset library
var g_sTOOL_NAME = "Shader Preset";
var g_sSELECTED = "Selected";
var g_sSURFACES_DEFAULT = "Selected";
)KYLIB";

const char kyMaterialsLibInterface[] = R"KYLIB(
	function doCommon(){
		m_wDialog = new KyDialog();
		m_wTabs = new KyTabWidget( m_wDialog );
		m_wTabs.addTab( makeMaterialPage(), "Options" );
		m_wTabs.addTab( makePrefPage(), "Preferences" );
		setDefaults();
	}

	function setDefaults(){
		setMaterialDefaults( g_sSURFACES_DEFAULT );
		m_wRecordOnExec.checked = false;
	}
}

// What the generated code calls to give the surfaces the saved materials.
)KYLIB";

const char kyMaterialsLibState[] = R"KYLIB(	var m_aMissingClasses = [];
)KYLIB";

const char kyShaderLibState[] = R"KYLIB(	var m_aMissingClass = undefined;
)KYLIB";

// The shader library's first text ends with a line break and the indent of the code that follows.
const char kyShaderLibSeam[] = "\n\t\t";

const char kyMaterialsLibBegin[] = R"KYLIB(
	function begin(){
		var bSelected = g_oGui.getSurfaces() == g_sSELECTED;
		var bRoot = bSelected || g_oGui.getSurfaces() == g_sALL;
		m_sMapSettings = g_oGui.getMapSettings();
		setBusyCursor();
		m_aNodes = collectNodes( true, true, true );
		beginUndo();)KYLIB";
