#ifndef PRISMORA_C_VEXEL_ANIMATOR_ON_KEY_PRESS_H
#define PRISMORA_C_VEXEL_ANIMATOR_ON_KEY_PRESS_H

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"

#include <irrlicht.h>

namespace prismora
{

class CPMActionHandler;

//! Runs its action list when a key (or mouse button) goes down or up (behavior 112).
/** The matching input is recorded in OnEvent (as a registered receiver, never consuming the event) and
fires in the next animateNode when it is less than 1000 ms old. Key codes are Windows virtual-key codes,
which Irrlicht's EKEY_CODE uses too; 1 and 2 stand for the left and right mouse buttons. Does nothing in
the editor. */
class CVexelAnimatorOnKeyPress : public irr::scene::ISceneNodeAnimator, public IVexelBehavior
{
public:
	enum E_KEY_EVENT
	{
		EKE_PRESSED_DOWN = 0,
		EKE_LEFT_UP = 1
	};

	//! Neither is grabbed. Registers at once when both are given.
	explicit CVexelAnimatorOnKeyPress(irr::scene::ISceneManager* manager, irr::scene::ISceneNode* node = 0);
	~CVexelAnimatorOnKeyPress() override;

	//! Creation row of the behavior factory: "A" pressed down, only if camera active, no list.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	//! Entries of the key table, in editing order; each name belongs to one code.
	static irr::u32 getKeyNameCount();
	static irr::s32 getKeyCode(irr::u32 index);
	static const irr::c8* getKeyName(irr::u32 index);
	//! Name of a code, "" for a code not in the table.
	static const irr::c8* findKeyName(irr::s32 code);
	//! Code of a name (exact, case-sensitive), 255 for a name not in the table.
	static irr::s32 findKeyCode(const irr::c8* name);

	//! 0 pressed down, anything else released.
	irr::s32 getKeyEvent() const { return KeyEvent; }
	void setKeyEvent(irr::s32 keyEvent) { KeyEvent = keyEvent; }
	irr::s32 getKeyCode() const { return KeyCode; }
	void setKeyCode(irr::s32 code) { KeyCode = code; }
	//! Kept for the documents; firing does not depend on it.
	bool getOnlyIfCameraActive() const { return OnlyIfCameraActive; }
	void setOnlyIfCameraActive(bool only) { OnlyIfCameraActive = only; }
	CPMActionHandler* getAction() const { return Action; }
	//! Takes the list (grabbed; the old one dropped); 0 removes it.
	void setAction(CPMActionHandler* list);

	irr::scene::ISceneNode* getNode() const { return Node; }
	//! Stores the node; registers as receiver for a node and unregisters for 0. Unregistering may free
	//! this behavior when nothing else holds it: touch nothing of it after setNode(0).
	void setNode(irr::scene::ISceneNode* node);
	bool isRegistered() const { return Registered; }
	bool hasPendingInput() const { return Pending; }

	// IEventReceiver
	//! Records matching input while the behavior has a node; never consumes.
	bool OnEvent(const irr::SEvent& event) override;

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! Parameters and a clone of the list, for the new scene manager (this one when 0); nothing pending.
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_ON_KEY_PRESS);
	}
	//! "OnlyIfCameraActive" only while the node is one of our cameras.
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	//! Takes the attributes present; an unknown key name sets code 255, an unknown event name is ignored.
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	//! A payload too short for the fixed fields keeps them; the list field is read as it stands.
	void readData(CVexelDeserializer* reader) override;

	// IVexelBehavior
	IPMAction* findActionByType(irr::s32 actionType) const override;

private:
	irr::scene::ISceneManager* SceneManager;
	irr::scene::ISceneNode* Node;
	irr::s32 KeyEvent;
	irr::s32 KeyCode;
	bool OnlyIfCameraActive;
	CPMActionHandler* Action;

	bool Registered;
	bool Pending;
	irr::u32 PendingTime;
};

} // namespace prismora

#endif
