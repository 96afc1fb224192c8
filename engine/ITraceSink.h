#ifndef PRISMORA_I_TRACE_SINK_H
#define PRISMORA_I_TRACE_SINK_H

#include <irrlicht.h>

namespace prismora
{

//! Where behaviors, actions, scripts and the player report what fired, for authors (--trace).
/** Players never see any of it: without --trace there is no sink, and every caller asks
CWrenfoldServices::getTraceSink() first, so the cost is one null check. Text arguments may be 0 (read as
empty); the sink copies what it keeps. */
class ITraceSink
{
public:
	virtual ~ITraceSink() {}

	//! How an action ended, as its line tells.
	enum E_TRACE_RESULT
	{
		ETR_DONE,
		ETR_TARGET_NOT_FOUND,
		ETR_NO_SUCH_VARIABLE,
		ETR_NO_SUCH_SCENE,
		ETR_COUNT
	};

	//! What changed the scene being played.
	enum E_TRACE_SCENE_CHANGE
	{
		//! The first scene, at start-up.
		ETSC_START,
		//! A scene switch (action or script).
		ETSC_SWITCH,
		//! A scene read again from the document (the reload action).
		ETSC_RELOAD,
		//! The whole document was replaced on disk and the scene read from the new one.
		ETSC_DOCUMENT_RELOAD,
		ETSC_COUNT
	};

	//! A trigger behavior met its condition. outcome: "fired", "no actions", or why it did not run them
	//! ("missed", "node hidden").
	virtual void traceTrigger(const irr::c8* behavior, const irr::scene::ISceneNode* node, const irr::c8* cause,
		const irr::c8* outcome) = 0;
	//! An action starts; its result is ETR_DONE unless setActionResult says otherwise before endAction.
	//! depth is the nesting of its list (0 for a behavior's own list).
	virtual void beginAction(const irr::c8* type, const irr::c8* target, irr::u32 depth) = 0;
	//! The running action (the innermost one begun and not ended) ended this way; ignored when none runs.
	virtual void setActionResult(E_TRACE_RESULT result) = 0;
	virtual void endAction() = 0;
	//! A scene was made current or read again, or could not be (ETR_NO_SUCH_SCENE).
	virtual void traceSceneChange(E_TRACE_SCENE_CHANGE change, const irr::c8* sceneName, E_TRACE_RESULT result) = 0;
	//! A variable's value was set; both values as text. A variable made by this use starts as "0".
	virtual void traceVariableChange(const irr::c8* name, const irr::c8* oldValue, const irr::c8* newValue) = 0;
	//! A variable was saved to or loaded from the per-user store; value is what it holds afterwards. done is
	//! false for a load the store had nothing for and for a save the store refused.
	virtual void traceStore(bool load, const irr::c8* name, const irr::c8* value, bool done) = 0;
	//! The player called a script handler ("frame", "key down", ...) by its function name.
	virtual void traceScriptHandler(const irr::c8* handler, const irr::c8* function, bool succeeded) = 0;
};

} // namespace prismora

#endif
