#ifndef PRISMORA_C_VEXEL_ANIMATOR_ON_MOUSE_MOVE_H
#define PRISMORA_C_VEXEL_ANIMATOR_ON_MOUSE_MOVE_H

#include "behaviors/CVexelAnimatorOnClick.h"

#include <irrlicht.h>

namespace prismora
{

//! Runs one list when the cursor comes over its node and another when it leaves (behavior 110).
/** Polls the cursor at most every 200 ms with the click trigger's hit test (its flags and world; the
node's visibility is not consulted) and does not register for events. The first test after the node is
set only learns where the cursor is. The click trigger's own Action list is never run. Does nothing in the
editor. */
class CVexelAnimatorOnMouseMove : public CVexelAnimatorOnClick
{
public:
	//! The cursor control is grabbed; manager and node are not. Never registers.
	CVexelAnimatorOnMouseMove(irr::scene::ISceneManager* manager, irr::gui::ICursorControl* cursorControl,
		irr::scene::ISceneNode* node = 0);
	~CVexelAnimatorOnMouseMove() override;

	//! Creation row of the behavior factory: triangle test, occlusion checked, no lists.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	//! Stored in the click trigger's NoClickWhenOccluded.
	bool getNoActionWhenOccluded() const { return NoClickWhenOccluded; }
	void setNoActionWhenOccluded(bool noAction) { NoClickWhenOccluded = noAction; }
	CPMActionHandler* getActionOnEnterMouse() const { return ActionOnEnterMouse; }
	//! Takes the list (grabbed; the old one dropped); 0 removes it.
	void setActionOnEnterMouse(CPMActionHandler* list);
	CPMActionHandler* getActionOnLeaveMouse() const { return ActionOnLeaveMouse; }
	void setActionOnLeaveMouse(CPMActionHandler* list);
	irr::gui::ICursorControl* getCursorControl() const { return CursorControl; }
	//! Result of the last test.
	bool isInside() const { return Inside; }

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! Flags, clones of both lists and the cursor control; no world, fresh state.
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_ON_MOUSE_MOVE);
	}
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	//! Flags, reserved, then the leave list before the enter list.
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	// IVexelBehavior
	//! The enter list first, then the leave list.
	IPMAction* findActionByType(irr::s32 actionType) const override;

private:
	irr::gui::ICursorControl* CursorControl;
	CPMActionHandler* ActionOnEnterMouse;
	CPMActionHandler* ActionOnLeaveMouse;
	irr::u32 LastCheckTime;
	bool Tested;
	bool Inside;
};

} // namespace prismora

#endif
