// The pieces of the camera library that the light library does not share: its names, its
// state, buildCamera up to the creation of the saved class, and from there to the opened undo
// hold of begin(), where the generated code removes and makes the cameras.
#include "kypresetlibraryparts.h"

const char kyCameraLibHeading[] = R"KYLIB(// KAV Studio Camera Preset library
var g_sTOOL_NAME = "Camera Preset";
var g_sACTION_HELP = "PresetCameraAction";
var g_sLIST_HELP = "PresetCameraList";
)KYLIB";

const char kyCameraLibInterface[] = R"KYLIB(	this.camerasChecked = this.itemsChecked;
}

)KYLIB";

const char kyCameraLibState[] = R"KYLIB(	var m_aCameras = [];
	// Filled by the array that the preset writes at the end of this object.
	var m_aNewCameras = [];
	var m_aMissingClasses = [];
	m_bONE_VALUE_CLEARS_KEYS = true;
	this.getPresetCameras = getPresetCameras;
	this.getPresetItems = getPresetCameras;
)KYLIB";

const char kyCameraLibBuild[] = R"KYLIB(
	function getPresetCameras(){
		return m_aNewCameras;
	}

	function buildCamera( nCamera ){
		m_oElement = undefined;
		if( m_aNewCameras[ nCamera ] == undefined )
			return false;)KYLIB";

const char kyCameraLibBuildTail[] = R"KYLIB(		if( m_oElement == undefined )
			return false;
		setUniqueName( m_oElement, m_aNewCameras[ nCamera ][ 0 ] );
		Scene.addNode( m_oElement );
		return true;
	}

	function setUniqueName( oCamera, sName ){
		setUniqueLabel( oCamera, sName, function( sLabel ){ return Scene.findCameraByLabel( sLabel ); } );
	}

	function collectCameras( bSelectedOnly ){
		return collectItems( bSelectedOnly ? g_sREPLACE_SELECTED : g_sREPLACE_ALL,
			function(){ return Scene.getNumCameras(); }, function( i ){ return Scene.getCamera( i ); },
			function(){ return Scene.getNumSelectedCameras(); }, function( i ){ return Scene.getSelectedCamera( i ); } );
	}
)KYLIB";

const char kyCameraLibBegin[] = R"KYLIB(
	function begin(){
		var sAction = g_oGui.getAction();
		if( g_oGui.camerasChecked() )
			m_aNewCameras = g_oGui.getSelectedItems();
		m_aCameras = sAction == g_sADD ? [] : collectCameras( sAction == g_sREPLACE_SELECTED );
		setBusyCursor();
		beginUndo();)KYLIB";
