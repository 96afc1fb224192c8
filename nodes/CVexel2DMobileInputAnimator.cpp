#include "nodes/CVexel2DMobileInputAnimator.h"

#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexel2DMobileInputNode.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
//! Deflections shorter than this press no arrow key.
const f32 DEAD_ZONE = 0.3f;
//! An arrow key is down while the deflection is closer than this to the key's direction point.
const f32 KEY_REACH = 1.0f;

struct SArrowKey
{
	s32 Code;
	f32 X;
	f32 Y;
};
const SArrowKey arrowKeys[] = {
	{ CVexel2DMobileInputAnimator::KEY_LEFT_ARROW, -1.0f, 0.0f },
	{ CVexel2DMobileInputAnimator::KEY_UP_ARROW, 0.0f, -1.0f },
	{ CVexel2DMobileInputAnimator::KEY_RIGHT_ARROW, 1.0f, 0.0f },
	{ CVexel2DMobileInputAnimator::KEY_DOWN_ARROW, 0.0f, 1.0f },
};

//! Position in [left, right] as −1 to 1; 0 on a rectangle without extent.
f32 toDeflection(s32 value, s32 low, s32 high)
{
	if (high == low)
		return 0.0f;
	return static_cast<f32>(static_cast<f64>(value - low) / (static_cast<f64>(high) - low) * 2.0 - 1.0);
}
} // namespace

CVexel2DMobileInputAnimator::CVexel2DMobileInputAnimator(CVexel2DMobileInputNode* node,
	scene::ISceneManager* manager)
	: Node(node), SceneManager(manager), Pressed(false), Inside(false)
{
	for (u32 i = 0; i < 256; ++i)
		KeyStates[i] = false;
	if (CSceneManagerExtension* extension = CSceneManagerExtension::get(SceneManager))
		extension->registerReceiver(this, node, true);
}

bool CVexel2DMobileInputAnimator::getKeyState(s32 code) const
{
	return code >= 0 && code < 256 && KeyStates[code];
}

bool CVexel2DMobileInputAnimator::isOnControl(s32 x, s32 y) const
{
	const core::rect<s32> area = Node->computeRect(false);
	return Node->isVisible() && x >= area.UpperLeftCorner.X && x <= area.LowerRightCorner.X &&
		y >= area.UpperLeftCorner.Y && y <= area.LowerRightCorner.Y;
}

bool CVexel2DMobileInputAnimator::OnEvent(const SEvent& event)
{
	if (event.EventType != EET_MOUSE_INPUT_EVENT)
		return false;
	CSceneManagerExtension* extension = CSceneManagerExtension::find(SceneManager);
	if (!Node)
	{
		// The node went away during a drag: the pointer goes back to the camera.
		if (extension)
			extension->releasePointer(this);
		return false;
	}
	switch (event.MouseInput.Event)
	{
	case EMIE_LMOUSE_PRESSED_DOWN:
		Pressed = true;
		// A drag that starts on the control is the control's: the camera does not look with it.
		if (extension && isOnControl(event.MouseInput.X, event.MouseInput.Y))
			extension->capturePointer(this);
		break;
	case EMIE_LMOUSE_LEFT_UP:
		Pressed = false;
		if (extension)
			extension->releasePointer(this);
		break;
	case EMIE_MOUSE_MOVED:
	{
		const s32 x = event.MouseInput.X;
		const s32 y = event.MouseInput.Y;
		Inside = isOnControl(x, y);
		if (Inside && Pressed)
		{
			const core::rect<s32> area = Node->computeRect(false);
			Node->setJoystick(toDeflection(x, area.UpperLeftCorner.X, area.LowerRightCorner.X),
				toDeflection(y, area.UpperLeftCorner.Y, area.LowerRightCorner.Y));
		}
		break;
	}
	default:
		break;
	}
	return false;
}

void CVexel2DMobileInputAnimator::animateNode(scene::ISceneNode*, u32)
{
	if (!Node)
		return;
	// The node may be removed by a receiver of the keys posted here.
	CVexel2DMobileInputNode* node = Node;
	node->grab();
	grab();
	if (node->getInputMode() == CVexel2DMobileInputNode::INPUT_MODE_SINGLE_KEY)
		setKey(node->getKey(), Pressed && Inside);
	else
	{
		const f32 x = node->getJoystickX();
		const f32 y = node->getJoystickY();
		const f32 length = std::sqrt(x * x + y * y);
		if (length >= DEAD_ZONE && Pressed)
		{
			for (const SArrowKey& key : arrowKeys)
			{
				const f32 dx = x - key.X;
				const f32 dy = y - key.Y;
				setKey(key.Code, std::sqrt(dx * dx + dy * dy) < KEY_REACH);
			}
		}
		else
		{
			if (!Pressed)
				node->setJoystick(0.0f, 0.0f);
			for (const SArrowKey& key : arrowKeys)
				setKey(key.Code, false);
		}
	}
	drop();
	node->drop();
}

void CVexel2DMobileInputAnimator::setKey(s32 code, bool down)
{
	if (code < 0 || code > 255 || KeyStates[code] == down)
		return;
	KeyStates[code] = down;
	CSceneManagerExtension* extension = CSceneManagerExtension::find(SceneManager);
	if (!extension || !Node)
		return;
	SEvent event;
	event.EventType = EET_KEY_INPUT_EVENT;
	event.KeyInput.Key = static_cast<EKEY_CODE>(code);
	event.KeyInput.PressedDown = down;
	event.KeyInput.Char = 0;
	event.KeyInput.Shift = false;
	event.KeyInput.Control = false;
	extension->postEvent(event);
}

scene::ISceneNodeAnimator* CVexel2DMobileInputAnimator::createClone(scene::ISceneNode*, scene::ISceneManager*)
{
	return 0;
}

} // namespace prismora
