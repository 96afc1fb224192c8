#include "behaviors/CVexelAnimatorOnKeyPress.h"

#include "actions/CPMActionHandler.h"
#include "behaviors/VexelTriggerClock.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/VexelNodeTypes.h"

#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{
//! Input this old when the next frame comes is stale.
const u32 INPUT_EXPIRY_MS = 1000;
const s32 UNKNOWN_KEY_CODE = 255;
const s32 LEFT_MOUSE_BUTTON = 1;
const s32 RIGHT_MOUSE_BUTTON = 2;
const u32 FIXED_SIZE = 4 + 4 + 1 + 4;

// The key table in editing order; names and codes run in parallel, names end with 0 for addEnum.
const u32 KEY_COUNT = 49;
const s32 keyCodes[KEY_COUNT] = { 1, 2, 27, 13, 9, 16, 17, 32, 37, 38, 39, 40, 46, 65, 66, 67, 68, 69, 70, 71, 72,
	73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57 };
const c8* const keyNames[KEY_COUNT + 1] = { "Left Mouse Button", "Right Mouse Button", "Escape", "Enter", "Tab",
	"Shift", "Control", "Space", "Left", "Up", "Right", "Down", "Delete", "A", "B", "C", "D", "E", "F", "G", "H",
	"I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3",
	"4", "5", "6", "7", "8", "9", 0 };

const c8* const keyEventNames[] = { "Key Pressed Down", "Key Left Up", 0 };
} // namespace

CVexelAnimatorOnKeyPress::CVexelAnimatorOnKeyPress(scene::ISceneManager* manager, scene::ISceneNode* node)
	: SceneManager(manager), Node(0), KeyEvent(EKE_PRESSED_DOWN), KeyCode(KEY_KEY_A), OnlyIfCameraActive(true),
	  Action(0), Registered(false), Pending(false), PendingTime(0)
{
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
	return KEY_COUNT;
}

s32 CVexelAnimatorOnKeyPress::getKeyCode(u32 index)
{
	return index < KEY_COUNT ? keyCodes[index] : UNKNOWN_KEY_CODE;
}

const c8* CVexelAnimatorOnKeyPress::getKeyName(u32 index)
{
	return index < KEY_COUNT ? keyNames[index] : "";
}

const c8* CVexelAnimatorOnKeyPress::findKeyName(s32 code)
{
	for (u32 i = 0; i < KEY_COUNT; ++i)
		if (keyCodes[i] == code)
			return keyNames[i];
	return "";
}

s32 CVexelAnimatorOnKeyPress::findKeyCode(const c8* name)
{
	if (!name)
		return UNKNOWN_KEY_CODE;
	for (u32 i = 0; i < KEY_COUNT; ++i)
		if (strcmp(keyNames[i], name) == 0)
			return keyCodes[i];
	return UNKNOWN_KEY_CODE;
}

void CVexelAnimatorOnKeyPress::setAction(CPMActionHandler* list)
{
	if (list)
		list->grab();
	if (Action)
		Action->drop();
	Action = list;
}

void CVexelAnimatorOnKeyPress::setNode(scene::ISceneNode* node)
{
	Node = node;
	if (!SceneManager)
		return;
	CSceneManagerExtension* extension = CSceneManagerExtension::get(SceneManager);
	if (node)
	{
		extension->registerReceiver(this, node);
		Registered = true;
		return;
	}
	Registered = false;
	// May drop the last reference: nothing of this object after it.
	extension->unregisterReceiver(this);
}

bool CVexelAnimatorOnKeyPress::OnEvent(const SEvent& event)
{
	if (!Node)
		return false;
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
		PendingTime = getTriggerRealTime(SceneManager);
	}
	return false;
}

void CVexelAnimatorOnKeyPress::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	if (node != Node)
	{
		if (!node)
		{
			setNode(0);
			return;
		}
		setNode(node);
	}
	if (!SceneManager || isEditorMode(SceneManager))
		return;
	// Stale input stays pending; only new input replaces it.
	if (!Pending || getTriggerRealTime(SceneManager) - PendingTime >= INPUT_EXPIRY_MS)
		return;
	Pending = false;
	if (Action)
		Action->execute(node, SceneManager);
}

scene::ISceneNodeAnimator* CVexelAnimatorOnKeyPress::createClone(scene::ISceneNode* node,
	scene::ISceneManager* newManager)
{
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
	out->addEnum("Key", findKeyName(KeyCode), keyNames);
	out->addEnum("KeyEvent", keyEventNames[KeyEvent == EKE_PRESSED_DOWN ? 0 : 1], keyEventNames);
	if (Node && static_cast<u32>(Node->getType()) == VEXEL_NODE_CAMERA)
		out->addBool("OnlyIfCameraActive", OnlyIfCameraActive);
	CPMActionHandler::writeListAttribute(out, "Action", Action);
}

void CVexelAnimatorOnKeyPress::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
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
	writer->writeInt(KeyEvent);
	writer->writeInt(KeyCode);
	writer->writeBool(OnlyIfCameraActive);
	writer->writeInt(0);
	CPMActionHandler::writeListField(writer, Action);
}

void CVexelAnimatorOnKeyPress::readData(CVexelDeserializer* reader)
{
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
