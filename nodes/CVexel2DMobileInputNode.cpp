/*
 * Builds, draws and stores an on-screen control on top of the overlay node's layout and background
 * drawing. Outside the editor the constructor creates an animator, which writes the drag
 * deflection back through setJoystick and reads the mode and key from here. The overlay's render
 * then calls drawForeground, which places the knob from that deflection. The mode, key and knob
 * image travel through two channels, named attributes and the binary record, and each channel's
 * reader must stay in step with its writer. The deflection itself is not stored or cloned, so a
 * loaded or copied control starts at rest.
 */
#include "nodes/CVexel2DMobileInputNode.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CKeyNameTable.h"
#include "nodes/CVexel2DMobileInputAnimator.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
// Indexed by E_INPUT_MODE, so the order must match the enum; the closing 0 ends the list for the
// attribute functions.
const c8* const INPUT_MODE_NAMES[] = { "Cursor Key Emulation", "Emulate specific single Key", 0 };
const s32 DEFAULT_KEY = KEY_KEY_A;

// No texture gives an empty string, so the record still has a string in that place.
core::stringc textureName(const video::ITexture* texture)
{
	return texture ? core::stringc(texture->getName().getPath()) : core::stringc();
}
} // namespace

CVexel2DMobileInputNode::CVexel2DMobileInputNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	gui::IGUIEnvironment* environment, gui::ICursorControl* cursorControl, IrrlichtDevice* device,
	const core::vector3df& position)
	: CVexel2DOverlayNode(parent, manager, id, position, environment, cursorControl), Device(device),
	  CursorImage(0), InputMode(INPUT_MODE_CURSOR_KEYS), Key(DEFAULT_KEY), JoyX(0.0f), JoyY(0.0f), Animator(0)
{
	// These are base class members that the overlay constructor has already set, so they can only
	// be replaced here in the body.
	WidthPixels = 128;
	HeightPixels = 128;
	Width = 0.2f;
	Height = 0.3f;
	DrawBackground = false;
	KeepAspectRatio = true;
	if (!CVexelNodeAttributes::isEditorMode(manager))
	{
		Animator = new CVexel2DMobileInputAnimator(this, manager);
		addAnimator(Animator);
		// addAnimator took its own reference, so the one from new is given up; the Animator member
		// is not counted.
		Animator->drop();
	}
}

CVexel2DMobileInputNode::~CVexel2DMobileInputNode()
{
	// The scene's receiver registry may keep the animator a little longer than this node: it must not
	// reach back to a freed node. The registry forgets it once nothing else holds it.
	if (Animator)
		Animator->detachNode();
	if (CursorImage)
		CursorImage->drop();
}

// A missing manager, reader or device just leaves the matching pointer null. The same object fills
// both members of the result, and its creation reference is not dropped here.
SVexelCreatedNode CVexel2DMobileInputNode::createFromRecord(scene::ISceneNode* parent, scene::ISceneManager* manager,
	const SVexelNodeHeader& header, CVexelDeserializer* reader)
{
	gui::IGUIEnvironment* environment = manager ? manager->getGUIEnvironment() : 0;
	IrrlichtDevice* device = reader ? reader->getDevice() : 0;
	gui::ICursorControl* cursor = device ? device->getCursorControl() : 0;
	CVexel2DMobileInputNode* node =
		new CVexel2DMobileInputNode(parent, manager, header.Id, environment, cursor, device, header.Position);
	SVexelCreatedNode created = { node, node };
	return created;
}

// Stores the values as given; computeKnobRect clamps them when it draws. The animator sends the
// drag position while pressed and 0, 0 once the pointer is up.
void CVexel2DMobileInputNode::setJoystick(f32 x, f32 y)
{
	JoyX = x;
	JoyY = y;
}

void CVexel2DMobileInputNode::setCursorImage(video::ITexture* image)
{
	// Grab before drop: setting the texture that is already held must not free it in between.
	if (image)
		image->grab();
	if (CursorImage)
		CursorImage->drop();
	CursorImage = image;
}

bool CVexel2DMobileInputNode::computeKnobRect(const core::rect<s32>& imageRect, core::rect<s32>& knob) const
{
	if (InputMode != INPUT_MODE_CURSOR_KEYS || !Image || !CursorImage)
		return false;
	const core::dimension2d<u32> imageSize = Image->getOriginalSize();
	const core::dimension2d<u32> cursorSize = CursorImage->getOriginalSize();
	// Both image sizes are needed as a ratio, and the image size is a divisor below.
	if (imageSize.Width == 0 || imageSize.Height == 0 || cursorSize.Width == 0 || cursorSize.Height == 0)
		return false;
	const f64 drawnWidth = imageRect.getWidth();
	const f64 drawnHeight = imageRect.getHeight();
	// The knob shrinks or grows with the pad: a 64 pixel cursor on a 256 pixel image drawn 128
	// wide becomes 64 / 256 * 128 = 32 pixels.
	const s32 w = static_cast<s32>(static_cast<f64>(cursorSize.Width) / imageSize.Width * drawnWidth);
	const s32 h = static_cast<s32>(static_cast<f64>(cursorSize.Height) / imageSize.Height * drawnHeight);
	// The square of deflections mapped onto the disc, so a corner drag stays on the pad's circle.
	const f64 x = core::clamp(static_cast<f64>(JoyX), -1.0, 1.0);
	const f64 y = core::clamp(static_cast<f64>(JoyY), -1.0, 1.0);
	// A full corner drag of 1, 1 gives 1 * sqrt(0.5), about 0.71 on both axes, which has length 1;
	// a straight drag of 1, 0 stays 1, 0.
	const f64 discX = x * std::sqrt(1.0 - y * y / 2.0);
	const f64 discY = y * std::sqrt(1.0 - x * x / 2.0);
	// Maps −1 to 1 onto the drawn width and centres the knob there. On a pad 128 wide with a 32
	// pixel knob, rest gives 64 - 16 = 48 from the left edge and full right gives 112, so the knob
	// may reach half its width past the pad.
	const s32 left = static_cast<s32>((discX + 1.0) / 2.0 * drawnWidth + imageRect.UpperLeftCorner.X - w / 2);
	const s32 top = static_cast<s32>((discY + 1.0) / 2.0 * drawnHeight + imageRect.UpperLeftCorner.Y - h / 2);
	knob = core::rect<s32>(left, top, left + w, top + h);
	return true;
}

void CVexel2DMobileInputNode::drawForeground(const core::rect<s32>& screenRect, const core::rect<s32>& layoutRect,
	bool)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	if (!driver)
		return;
	// With the aspect kept the image went into the narrowed layout rectangle, otherwise into the whole one.
	const core::rect<s32> imageRect = KeepAspectRatio ? toScreenRect(layoutRect) : screenRect;
	core::rect<s32> knob;
	if (!computeKnobRect(imageRect, knob))
		return;
	// CursorImage is set here, because computeKnobRect returns false without it.
	const core::dimension2d<u32> size = CursorImage->getOriginalSize();
	driver->draw2DImage(CursorImage, knob,
		core::rect<s32>(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height)), 0, 0, true);
}

scene::ESCENE_NODE_TYPE CVexel2DMobileInputNode::getType() const
{
	return static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_2D_MOBILE_INPUT);
}

// The constructor has already given the copy its own animator where one is wanted. cloneMembers
// adds no second one, since the animator's createClone returns 0.
scene::ISceneNode* CVexel2DMobileInputNode::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
	if (!newParent)
		newParent = Parent;
	if (!newManager)
		newManager = SceneManager;
	CVexel2DMobileInputNode* copy = new CVexel2DMobileInputNode(newParent, newManager, ID, GUIEnvironment,
		CursorControl, Device, RelativeTranslation);
	copy->cloneMembers(this, newManager);
	copyOverlayFields(copy);
	copy->setCursorImage(CursorImage);
	copy->InputMode = InputMode;
	copy->Key = Key;
	// With a parent, the parent's reference keeps the copy alive; without one the caller owns the
	// creation reference.
	if (newParent)
		copy->drop();
	return copy;
}

void CVexel2DMobileInputNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// The qualified name calls this very version again, not an override. It ends only because
		// the plain options no longer count as document mode.
		CVexel2DMobileInputNode::serializeAttributes(out, &plain);
		if (out && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			writeStoredLayoutFields(out);
			out->addTexture("Stored CursorImage", CursorImage);
			out->addInt("Stored InputMode", InputMode);
			out->addInt("Stored Key", Key);
		}
		return;
	}
	if (!out || CVexelNodeAttributes::isFullMode(options))
		return;
	CVexelNodeAttributes::writeNameAndVisibility(this, out);
	const bool singleKey = InputMode == INPUT_MODE_SINGLE_KEY;
	const bool every = CVexelNodeAttributes::showsEveryField(options);
	// A mode other than single key is shown as the first name; the raw number survives in "Stored
	// InputMode".
	out->addEnum("Input Mode", singleKey ? INPUT_MODE_NAMES[1] : INPUT_MODE_NAMES[0], INPUT_MODE_NAMES);
	if (singleKey || every)
		out->addEnum("Key", CKeyNameTable::findName(Key), CKeyNameTable::getNames());
	writeLayoutAttributes(out, every);
	writeBackgroundAttributes(out, every);
	out->addTexture("Image", Image);
	out->addTexture("CursorImage", CursorImage);
	if (Image || every)
		out->addBool("Keep Aspect Ratio", KeepAspectRatio);
}

void CVexel2DMobileInputNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CVexel2DMobileInputNode::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			// Read after the usual set so that the stored values win; an absent field keeps what
			// is there.
			readStoredLayoutFields(in);
			if (in->existsAttribute("Stored CursorImage"))
				setCursorImage(in->getAttributeAsTexture("Stored CursorImage"));
			if (in->existsAttribute("Stored InputMode"))
				InputMode = in->getAttributeAsInt("Stored InputMode");
			if (in->existsAttribute("Stored Key"))
				Key = in->getAttributeAsInt("Stored Key");
		}
		return;
	}
	if (!in || CVexelNodeAttributes::isFullMode(options))
		return;
	CVexelNodeAttributes::readNameAndVisibility(this, in);
	// An absent or unknown mode keeps the current one.
	const s32 mode = in->getAttributeAsEnumeration("Input Mode", INPUT_MODE_NAMES);
	if (mode >= 0)
		InputMode = mode;
	// Depends on the mode read just above. In cursor mode the old Key stays untouched.
	if (InputMode == INPUT_MODE_SINGLE_KEY && in->existsAttribute("Key"))
		Key = CKeyNameTable::findCode(in->getAttributeAsEnumeration("Key"));
	readLayoutAttributes(in);
	readBackgroundAttributes(in);
	if (in->existsAttribute("Image"))
		setImage(in->getAttributeAsTexture("Image"));
	if (in->existsAttribute("CursorImage"))
		setCursorImage(in->getAttributeAsTexture("CursorImage"));
	if (in->existsAttribute("Keep Aspect Ratio"))
		KeepAspectRatio = in->getAttributeAsBool("Keep Aspect Ratio");
}

// The field order is the record format and must match readData. Key is written in single-key mode
// only.
void CVexel2DMobileInputNode::writeData(CVexelSerializer* writer) const
{
	writeLayoutData(writer);
	writer->writeString(textureName(CursorImage));
	writer->writeInt(InputMode);
	if (InputMode == INPUT_MODE_SINGLE_KEY)
		writer->writeInt(Key);
}

void CVexel2DMobileInputNode::readData(CVexelDeserializer* reader)
{
	readLayoutData(reader);
	setCursorImage(reader->readTextureReference());
	// The mode has to be known first, as it decides whether a key follows. Without one, Key keeps
	// its present value, KEY_KEY_A on a new node.
	InputMode = reader->readInt();
	if (InputMode == INPUT_MODE_SINGLE_KEY)
		Key = reader->readInt();
}

} // namespace prismora
