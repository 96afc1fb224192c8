#ifndef PRISMORA_C_VEXEL_2D_MOBILE_INPUT_NODE_H
#define PRISMORA_C_VEXEL_2D_MOBILE_INPUT_NODE_H

#include "nodes/CVexel2DOverlayNode.h"

#include <irrlicht.h>

namespace prismora
{

class CVexel2DMobileInputAnimator;

//! An on-screen control ("f2dm") that turns pointer drags inside its rectangle into key presses.
/** Laid out and drawn like an overlay without text. As a joystick it holds the arrow keys of the drag's
direction, with a knob image drawn at the deflection; in single-key mode it holds one key while the
pointer is pressed inside it. The work is done by the animator the node makes for itself (none in the
editor). */
class CVexel2DMobileInputNode : public CVexel2DOverlayNode
{
public:
	enum E_INPUT_MODE
	{
		INPUT_MODE_CURSOR_KEYS = 0,
		INPUT_MODE_SINGLE_KEY = 1
	};

	//! The device is kept for the animator's context, not grabbed.
	CVexel2DMobileInputNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id,
		irr::gui::IGUIEnvironment* environment, irr::gui::ICursorControl* cursorControl,
		irr::IrrlichtDevice* device, const irr::core::vector3df& position);
	~CVexel2DMobileInputNode() override;

	//! Creation row of the node factory: header position, the manager's GUI environment, the device's cursor.
	static SVexelCreatedNode createFromRecord(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
		const SVexelNodeHeader& header, CVexelDeserializer* reader);

	irr::s32 getInputMode() const { return InputMode; }
	void setInputMode(irr::s32 mode) { InputMode = mode; }
	irr::s32 getKey() const { return Key; }
	void setKey(irr::s32 key) { Key = key; }
	//! Deflection, −1 to 1 each, right and down positive.
	irr::f32 getJoystickX() const { return JoyX; }
	irr::f32 getJoystickY() const { return JoyY; }
	void setJoystick(irr::f32 x, irr::f32 y);
	irr::video::ITexture* getCursorImage() const { return CursorImage; }
	//! Holds the knob image (grab), releasing the previous one.
	void setCursorImage(irr::video::ITexture* image);
	void setKeepAspectRatio(bool keep) { KeepAspectRatio = keep; }
	bool getKeepAspectRatio() const { return KeepAspectRatio; }
	irr::IrrlichtDevice* getDevice() const { return Device; }
	//! The node's own animator; 0 in the editor.
	CVexel2DMobileInputAnimator* getInputAnimator() const { return Animator; }
	//! Screen rectangle of the knob for an image drawn into imageRect; false when no knob is drawn.
	bool computeKnobRect(const irr::core::rect<irr::s32>& imageRect, irr::core::rect<irr::s32>& knob) const;

	// ISceneNode
	irr::scene::ESCENE_NODE_TYPE getType() const override;
	irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0, irr::scene::ISceneManager* newManager = 0) override;
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

protected:
	//! The knob over the image (no text).
	void drawForeground(const irr::core::rect<irr::s32>& screenRect, const irr::core::rect<irr::s32>& layoutRect,
		bool hovered) override;

private:
	irr::IrrlichtDevice* Device;
	irr::video::ITexture* CursorImage;
	irr::s32 InputMode;
	irr::s32 Key;
	irr::f32 JoyX;
	irr::f32 JoyY;
	//! Also held in the node's animator list; this pointer is for detaching it.
	CVexel2DMobileInputAnimator* Animator;
};

} // namespace prismora

#endif
