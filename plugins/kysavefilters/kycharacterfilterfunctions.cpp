// The pieces of the character library that no other preset has: its heading, its dialog with the
// "Pose" and "Materials" tabs, and begin(), which sets the pose and then the materials of the
// chosen figures. The first text stops inside buildMaterial where the new material is made; the
// second ends inside begin() once the undo hold is accepted.
#include "kypresetlibraryparts.h"

const char kyCharacterLibHeading[] = R"KYLIB(// KAV Studio Character Preset library
var g_sTOOL_NAME = "Character Preset";
)KYLIB";

const char kyCharacterLibInterface[] = R"KYLIB(
	function doCommon(){
		m_wDialog = new KyDialog();
		m_wTabs = new KyTabWidget( m_wDialog );
		m_wTabs.addTab( makePosePage(), "Pose" );
		m_wTabs.addTab( makeMaterialPage(), "Materials" );
		m_wTabs.addTab( makePrefPage(), "Preferences" );
		setDefaults();
	}

	function setDefaults(){
		setPoseDefaults();
		setMaterialDefaults( g_sALL );
		m_wRecordOnExec.checked = false;
	}
}

// What the generated code calls to put the pose and the materials back on the chosen figures.
)KYLIB";

const char kyCharacterLibState[] = R"KYLIB(	var m_aMissingClasses = [];
)KYLIB";

const char kyCharacterLibBegin[] = R"KYLIB(
	function begin(){
		var bSelected = g_oGui.getNodes() == g_sSELECTED;
		var bRecurse = g_oGui.getPropagation() == g_sRECURSIVE;
		var bSurfaces = g_oGui.getSurfaces() == g_sSELECTED;
		readPoseOptions();
		m_sMapSettings = g_oGui.getMapSettings();
		m_aNodes = collectNodes( true, bRecurse, !bSelected );
		if( m_aNodes.length == 0 )
			return;
		var aRoots = collectNodes( true, true, true );
		setBusyCursor();
		beginUndo();
		for( var i = 0; i < m_aNodes.length; i++ )
			setProperties( m_aNodes[ i ].getSkeleton(), m_aNodes[ i ], bRecurse );
		for( var r = 0; r < aRoots.length; r++ ){
			m_oNode = aRoots[ r ];
			m_aMaterials = [];
			m_aNewMaterials = [];
			collectMaterials( m_oNode, bSurfaces, true );
			for( var j = 0; j < m_aMaterials.length; j++ )
				setMaterialProperties( m_aMaterials[ j ] );
		}
		acceptUndo( String( "\"%1\"" ).arg( g_sSCRIPT_NAME ) );
		clearBusyCursor();
)KYLIB";
