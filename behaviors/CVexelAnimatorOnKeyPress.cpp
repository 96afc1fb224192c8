/*
 * Turns key and mouse button input into a run of an action list, in two stages. OnEvent only notes
 * that matching input came and when; the next animateNode call for the node checks its age and
 * executes the list, so actions run within the scene's animation and not inside event delivery.
 * Pending and PendingTime link the two stages. Input arrives only after setNode has registered the
 * behavior through the scene manager's extension, and animateNode calls setNode whenever its node
 * changes.
 */
#include "behaviors/CVexelAnimatorOnKeyPress.h"

#include "actions/CPMActionHandler.h"
#include "behaviors/CVexelTriggerTrace.h"
#include "behaviors/VexelTriggerClock.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CKeyNameTable.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CWrenfoldServices.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{
//! Input this old when the next frame comes is stale.
const u32 INPUT_EXPIRY_MS = 1000;
const s32 LEFT_MOUSE_BUTTON = 1;
const s32 RIGHT_MOUSE_BUTTON = 2;
// Thirteen bytes: KeyEvent, KeyCode, the one-byte camera flag and an integer written as 0.
const u32 FIXED_SIZE = 4 + 4 + 1 + 4;

// Listed in enum order, since deserializeAttributes stores the loop index as KeyEvent. The closing
// 0 ends that loop.
const c8* const keyEventNames[] = { "Key Pressed Down", "Key Left Up", 0 };
} // namespace

CVexelAnimatorOnKeyPress::CVexelAnimatorOnKeyPress(scene::ISceneManager* manager, scene::ISceneNode* node)
	: SceneManager(manager), Node(0), KeyEvent(EKE_PRESSED_DOWN), KeyCode(KEY_KEY_A), OnlyIfCameraActive(true),
	  Action(0), Registered(false), Pending(false), PendingTime(0)
{
	// Registration goes through the manager's extension, so with either one missing the pointer is
	// only stored.
	if (node && manager)
		setNode(node);
	else
		Node = node;
}

CVexelAnimatorOnKeyPress::~CVexelAnimatorOnKeyPress()
{
	if (Action)
		Action->drop();
}

SVexelCreatedBehavior CVexelAnimatorOnKeyPress::createBehavior(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	CVexelAnimatorOnKeyPress* behavior = new CVexelAnimatorOnKeyPress(manager);
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

u32 CVexelAnimatorOnKeyPress::getKeyNameCount()
{
	return CKeyNameTable::getCount();
}

s32 CVexelAnimatorOnKeyPress::getKeyCode(u32 index)
{
	return CKeyNameTable::getCode(index);
}

const c8* CVexelAnimatorOnKeyPress::getKeyName(u32 index)
{
	return CKeyNameTable::getName(index);
}

const c8* CVexelAnimatorOnKeyPress::findKeyName(s32 code)
{
	return CKeyNameTable::findName(code);
}

s32 CVexelAnimatorOnKeyPress::findKeyCode(const c8* name)
{
	return CKeyNameTable::findCode(name);
}

void CVexelAnimatorOnKeyPress::setAction(CPMActionHandler* list)
{
	// Grab before drop, so that setting the current list again cannot free it.
	if (list)
		list->grab();
	if (Action)
		Action->drop();
	Action = list;
}

void CVexelAnimatorOnKeyPress::setNode(scene::ISceneNode* node)
{
	// Stored before the registration call, because no member may be touched after that call.
	Node = node;
	if (!SceneManager)
		return;
	// May drop the last reference: nothing of this object after it.
	CSceneManagerExtension::get(SceneManager)->setReceiverNode(this, node, Registered);
}

bool CVexelAnimatorOnKeyPress::OnEvent(const SEvent& event)
{
	if (!Node)
		return false;
	// Stays false unless both the source and the direction fit. Codes 1 and 2 are compared with
	// mouse events, other codes match key events only. With KeyCode 65 and KeyEvent 0, pressing
	// "A" matches and releasing it does not. Any KeyEvent other than 0 waits for the release.
	bool matches = false;
	if (event.EventType == EET_MOUSE_INPUT_EVENT)
	{
		const EMOUSE_INPUT_EVENT kind = event.MouseInput.Event;
		const bool down = KeyEvent == EKE_PRESSED_DOWN;
		if (KeyCode == LEFT_MOUSE_BUTTON)
			matches = down ? kind == EMIE_LMOUSE_PRESSED_DOWN : kind == EMIE_LMOUSE_LEFT_UP;
		else if (KeyCode == RIGHT_MOUSE_BUTTON)
			matches = down ? kind == EMIE_RMOUSE_PRESSED_DOWN : kind == EMIE_RMOUSE_LEFT_UP;
	}
	else if (event.EventType == EET_KEY_INPUT_EVENT)
		matches = event.KeyInput.PressedDown == (KeyEvent == EKE_PRESSED_DOWN) &&
			static_cast<s32>(event.KeyInput.Key) == KeyCode;
	if (matches)
	{
		// Auto-repeat downs renew the time; the frame fires once for all of them.
		Pending = true;
		// Must be the same clock that animateNode reads, as the age is the difference of the two.
		PendingTime = getTriggerRealTime(SceneManager);
	}
	return false;
}

void CVexelAnimatorOnKeyPress::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	if (node != Node)
	{
		// Unregistering can free this object, so the function has to return at once without
		// reading another member.
		if (!node)
		{
			setNode(0);
			return;
		}
		// Pending is not cleared here, so input noted for the previous node can still fire for the
		// new one.
		setNode(node);
	}
	if (!SceneManager || isEditorMode(SceneManager))
		return;
	// Stale input stays pending; only new input replaces it.
	if (!Pending || getTriggerRealTime(SceneManager) - PendingTime >= INPUT_EXPIRY_MS)
		return;
	// Cleared before the list runs, so one input fires once even if an action animates the node
	// again. Input 400 ms old gets here, while input 1000 ms old has already been turned away.
	Pending = false;
	if (CWrenfoldServices::getTraceSink())
	{
		const c8* name = CKeyNameTable::findName(KeyCode);
		// A code without a name in the table is traced as its number, so code 200 would give "key
		// 200" if the table lacks it.
		const core::stringc cause = core::stringc("key ") + (*name ? core::stringc(name) : core::stringc(KeyCode));
		CVexelTriggerTrace::report(this, node, cause.c_str(), Action);
	}
	if (Action)
		Action->execute(node, SceneManager);
}

scene::ISceneNodeAnimator* CVexelAnimatorOnKeyPress::createClone(scene::ISceneNode* node,
	scene::ISceneManager* newManager)
{
	// When a node and a manager are given, the constructor already registers the clone; its
	// parameters are filled in afterwards.
	CVexelAnimatorOnKeyPress* clone = new CVexelAnimatorOnKeyPress(newManager ? newManager : SceneManager, node);
	clone->KeyEvent = KeyEvent;
	clone->KeyCode = KeyCode;
	clone->OnlyIfCameraActive = OnlyIfCameraActive;
	clone->Action = Action ? Action->clone() : 0;
	return clone;
}

void CVexelAnimatorOnKeyPress::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	// A code outside the table has no name to write, so only "Stored KeyCode" below carries it
	// through saving and loading.
	out->addEnum("Key", findKeyName(KeyCode), CKeyNameTable::getNames());
	// Every value other than 0 is written as the release name, in line with how OnEvent treats it.
	out->addEnum("KeyEvent", keyEventNames[KeyEvent == EKE_PRESSED_DOWN ? 0 : 1], keyEventNames);
	if ((Node && static_cast<u32>(Node->getType()) == VEXEL_NODE_CAMERA) || CVexelNodeAttributes::showsEveryField(options))
		out->addBool("OnlyIfCameraActive", OnlyIfCameraActive);
	CPMActionHandler::writeListAttribute(out, "Action", Action, options);
	// The payload fields the set above does not carry as stored.
	if (CVexelNodeAttributes::wantsDocumentFields(options))
	{
		out->addInt("Stored KeyEvent", KeyEvent);
		out->addInt("Stored KeyCode", KeyCode);
		out->addBool("Stored OnlyIfCameraActive", OnlyIfCameraActive);
	}
}

void CVexelAnimatorOnKeyPress::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// Calls this same function again without virtual dispatch; the stripped options lead it
		// down the normal path.
		CVexelAnimatorOnKeyPress::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			// Applied after the named attributes so that the raw numbers win, for example over the
			// 255 that an unknown key name leaves in KeyCode.
			if (in->existsAttribute("Stored KeyEvent"))
				KeyEvent = in->getAttributeAsInt("Stored KeyEvent");
			if (in->existsAttribute("Stored KeyCode"))
				KeyCode = in->getAttributeAsInt("Stored KeyCode");
			if (in->existsAttribute("Stored OnlyIfCameraActive"))
				OnlyIfCameraActive = in->getAttributeAsBool("Stored OnlyIfCameraActive");
		}
		return;
	}
	if (!in)
		return;
	if (in->existsAttribute("Key"))
		KeyCode = findKeyCode(in->getAttributeAsEnumeration("Key"));
	if (in->existsAttribute("KeyEvent"))
	{
		const c8* name = in->getAttributeAsEnumeration("KeyEvent");
		for (s32 i = 0; name && keyEventNames[i]; ++i)
			if (strcmp(name, keyEventNames[i]) == 0)
				KeyEvent = i;
	}
	if (in->existsAttribute("OnlyIfCameraActive"))
		OnlyIfCameraActive = in->getAttributeAsBool("OnlyIfCameraActive");
	CPMActionHandler::readListAttribute(in, "Action", Action);
}

void CVexelAnimatorOnKeyPress::writeData(CVexelSerializer* writer) const
{
	// readData takes the fields in exactly this order, with the list last because it follows the
	// fixed block.
	writer->writeInt(KeyEvent);
	writer->writeInt(KeyCode);
	writer->writeBool(OnlyIfCameraActive);
	writer->writeInt(0);
	CPMActionHandler::writeListField(writer, Action);
}

void CVexelAnimatorOnKeyPress::readData(CVexelDeserializer* reader)
{
	// Checked once for the whole block, so a short payload cannot leave KeyEvent new and KeyCode
	// old.
	if (reader->getBytesLeft() < FIXED_SIZE)
		return;
	KeyEvent = reader->readInt();
	KeyCode = reader->readInt();
	OnlyIfCameraActive = reader->readBool();
	reader->readInt();
	CPMActionHandler::readListField(reader, Action);
}

IPMAction* CVexelAnimatorOnKeyPress::findActionByType(s32 actionType) const
{
	return Action ? Action->findActionByType(actionType) : 0;
}

} // namespace prismora
