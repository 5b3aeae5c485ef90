// The pieces of the pose library that no other preset has: its heading, its dialog, its map
// handling (a line without a map takes the map away) and the start of begin(). The whole text stops
// right after the undo hold opens in begin(), where the generated code continues the same line.
#include "kypresetlibraryparts.h"

const char kyPoseLibHeading[] = R"KYLIB(// KAV Studio Pose Preset library
var g_sTOOL_NAME = "Pose Preset";
)KYLIB";

const char kyPoseLibInterface[] = R"KYLIB(
	function doCommon(){
		m_wDialog = new KyDialog();
		m_wTabs = new KyTabWidget( m_wDialog );
		m_wTabs.addTab( makePosePage(), "Options" );
		m_wTabs.addTab( makePrefPage(), "Preferences" );
		setDefaults();
	}

	function setDefaults(){
		setPoseDefaults();
		m_wRecordOnExec.checked = false;
	}
}

// What the generated code calls to put the pose back on the chosen nodes.
)KYLIB";

const char kyPoseLibActions[] = R"KYLIB(	function begin(){
		var bSelected = g_oGui.getNodes() == g_sSELECTED;
		var bRecurse = g_oGui.getPropagation() == g_sRECURSIVE;
		readPoseOptions();
		m_aNodes = collectNodes( true, bRecurse, !bSelected );
		if( m_aNodes.length == 0 )
			return;
		setBusyCursor();
		beginUndo();)KYLIB";
