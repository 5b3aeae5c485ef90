#include "general/kypresetscriptparts.h"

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
