// The pieces of the light library that the camera library does not share: its names, its
// state, buildLight up to the creation of the saved class, and from there to the opened undo
// hold of begin(), where the generated code removes and makes the lights.
#include "kypresetlibraryparts.h"

const char kyLightLibHeading[] = R"KYLIB(// KAV Studio Light Preset library
var g_sTOOL_NAME = "Light Preset";
var g_sACTION_HELP = "PresetLightAction";
var g_sLIST_HELP = "PresetLightList";
)KYLIB";

// The first brace closes an object opened by earlier script text. The alias lets begin() ask for
// lightsChecked.
const char kyLightLibInterface[] = R"KYLIB(	this.lightsChecked = this.itemsChecked;
}

)KYLIB";

// The functions can be assigned before their text appears because script function declarations are
// hoisted. Both getter names return the same array.
const char kyLightLibState[] = R"KYLIB(	var m_aLights = [];
	// Filled by the array that the preset writes at the end of this object.
	var m_aNewLights = [];
	var m_aMissingClasses = [];
	var m_sDefinitionFile = undefined;
	var m_nType = undefined;
	this.setIntensityParameter = setIntensityParameter;
	this.getPresetLights = getPresetLights;
	this.getPresetItems = getPresetLights;
)KYLIB";

// m_oElement is reset first so that a failed creation cannot pass for the light built before it.
// An index without an entry returns false.
const char kyLightLibBuild[] = R"KYLIB(
	function getPresetLights(){
		return m_aNewLights;
	}

	function buildLight( nLight ){
		m_oElement = undefined;
		var aLight = m_aNewLights[ nLight ];
		if( aLight == undefined )
			return false;)KYLIB";

// The name is made unique before the light joins the scene, so the label search does not meet the
// new light itself. setIntensityParameter does nothing when there is no element or no "Intensity"
// property.
const char kyLightLibBuildTail[] = R"KYLIB(		if( m_oElement == undefined )
			return false;
		setUniqueName( m_oElement, aLight[ 0 ] );
		Scene.addNode( m_oElement );
		return true;
	}

	function setUniqueName( oLight, sName ){
		setUniqueLabel( oLight, sName, function( sLabel ){ return Scene.findLightByLabel( sLabel ); } );
	}

	function collectLights( bSelectedOnly ){
		return collectItems( bSelectedOnly ? g_sREPLACE_SELECTED : g_sREPLACE_ALL,
			function(){ return Scene.getNumLights(); }, function( i ){ return Scene.getLight( i ); },
			function(){ return Scene.getNumSelectedLights(); }, function( i ){ return Scene.getSelectedLight( i ); } );
	}

	// The limits of the new light's "Intensity", written before its value.
	function setIntensityParameter( sName, vValue ){
		var oProperty = m_oElement ? m_oElement.findProperty( "Intensity" ) : null;
		if( !oProperty )
			return;
		switch( sName ){
			case "isClamped":
				oProperty.setIsClamped( vValue != 0 );
				break;
			case "min":
				oProperty.setMin( vValue );
				break;
			case "max":
				oProperty.setMax( vValue );
				break;
			default:
				break;
		}
	}
)KYLIB";

// The preset's own array is replaced only when lightsChecked() is true. Adding leaves m_aLights
// empty, so no existing light is listed; the replace actions list the selected lights or all of
// them, before the undo hold opens.
const char kyLightLibBegin[] = R"KYLIB(
	function begin(){
		var sAction = g_oGui.getAction();
		if( g_oGui.lightsChecked() )
			m_aNewLights = g_oGui.getSelectedItems();
		m_aLights = sAction == g_sADD ? [] : collectLights( sAction == g_sREPLACE_SELECTED );
		setBusyCursor();
		beginUndo();)KYLIB";
