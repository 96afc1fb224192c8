// Layout, drawing and the record of the overlay; its text and fonts are in CVexel2DOverlayNodeText.cpp.
#include "nodes/CVexel2DOverlayNode.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;

namespace prismora
{

namespace
{
// Index 0 is pixel mode and index 1 fraction mode; writeLayoutAttributes and readLayoutAttributes
// both rely on this order.
const c8* const POSITION_MODE_NAMES[] = { "absolute (pixels)", "relative (percent)", 0 };
// The index is the Alignment value itself, so reordering the names would change the meaning of
// stored alignments.
const c8* const ALIGNMENT_NAMES[] = { "top left", "center", "multiline", 0 };
const c8* const DEFAULT_FONT = "#fnt_10;Default;Arial;Normal;Normal;False";
// Part of Font as it is held and recorded, but hidden in the "Font" attribute: serializeAttributes
// cuts it off and deserializeAttributes puts it back. The cutting code counts on its length of 5.
const c8* const FONT_PREFIX = "#fnt_";

bool isTrailingSpace(c8 c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Converts a viewport length to screen pixels, cutting the fraction: 100 on a viewport 300 wide
// and a screen 800 wide gives 266. The product is formed in f64 so it cannot overflow an s32. The
// viewport extent must not be 0; the callers test that first.
s32 scaleTruncated(s32 value, u32 screen, s32 viewport)
{
	return static_cast<s32>(static_cast<f64>(value) * screen / viewport);
}

// Cuts towards zero: 0.16666667 of 800 gives 133. Results outside the range stop at plus or minus
// 2147483647.
s32 fractionToPixels(f32 fraction, s32 size)
{
	// A NaN fails the first comparison below, because it is not greater than anything, and there
	// value != value picks it out and returns 0.
	const f64 value = static_cast<f64>(fraction) * size;
	// Fractions from documents or scripts may be anything; keep the result an s32.
	if (!(value > -2147483647.0))
		return value != value ? 0 : -2147483647;
	if (value > 2147483647.0)
		return 2147483647;
	return static_cast<s32>(value);
}
} // namespace

// Both rectangles get defaults, although PixelMode false makes the fractions the ones in use. They
// stay separate afterwards, so setting one does not disturb the other.
CVexel2DOverlayNode::CVexel2DOverlayNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	const core::vector3df& position, gui::IGUIEnvironment* environment, gui::ICursorControl* cursorControl)
	: ISceneNode(parent, manager, id, position), GUIEnvironment(environment), CursorControl(cursorControl),
	  Box(0, 0, 0, 0, 0, 0), PixelMode(false), PosXPixels(100), PosYPixels(100), WidthPixels(128),
	  HeightPixels(64), PosX(0.5f), PosY(0.5f), Width(0.16666667f), Height(0.16666667f), DrawBackground(true),
	  BackgroundColor(0x80808080), Image(0), HoverImage(0), KeepAspectRatio(false), DrawText(false),
	  Alignment(VEXEL_OVERLAY_CENTER), Font(DEFAULT_FONT), TextColor(0xFFFFFFFF), FontObject(0),
	  FontPending(false),
	  HoverAnimate(false), HoverSetTextColor(true), HoverTextColor(0xFF808080), HoverSetBackgroundColor(true),
	  HoverBackgroundColor(0x80C8C8C8), HoverShowImage(false), WrapWidth(-1), WrapFont(0)
{
	// Box is empty and the overlay is placed in the viewport, not in the 3D scene, so culling by
	// camera view would hide it wrongly.
	setAutomaticCulling(scene::EAC_OFF);
	// The cursor control is held for the life of the node and released in the destructor; the GUI
	// environment is only pointed to.
	if (CursorControl)
		CursorControl->grab();
	// Gives the node a font to start with, before loadFont has run for the Font string.
	if (GUIEnvironment)
		setFontObject(GUIEnvironment->getBuiltInFont());
}

CVexel2DOverlayNode::~CVexel2DOverlayNode()
{
	setFontObject(0);
	// Setting 0 drops the held texture and clears the slot.
	setHeldTexture(Image, 0);
	setHeldTexture(HoverImage, 0);
	if (CursorControl)
		CursorControl->drop();
}

// Works without a manager, reader or device. A node without a cursor control still draws, but
// isHovered is then false for it.
SVexelCreatedNode CVexel2DOverlayNode::createFromRecord(scene::ISceneNode* parent, scene::ISceneManager* manager,
	const SVexelNodeHeader& header, CVexelDeserializer* reader)
{
	gui::IGUIEnvironment* environment = manager ? manager->getGUIEnvironment() : 0;
	gui::ICursorControl* cursor = reader && reader->getDevice() ? reader->getDevice()->getCursorControl() : 0;
	CVexel2DOverlayNode* node =
		new CVexel2DOverlayNode(parent, manager, header.Id, header.Position, environment, cursor);
	SVexelCreatedNode created = { node, node };
	return created;
}

// Replaces a counted texture pointer in any slot, including one of another node, as
// copyOverlayFields does. A null texture empties the slot.
void CVexel2DOverlayNode::setHeldTexture(video::ITexture*& slot, video::ITexture* texture)
{
	// The new texture is grabbed first, so passing the one already in the slot cannot free it.
	if (texture)
		texture->grab();
	if (slot)
		slot->drop();
	slot = texture;
}

void CVexel2DOverlayNode::setImage(video::ITexture* image)
{
	setHeldTexture(Image, image);
}

void CVexel2DOverlayNode::setHoverImage(video::ITexture* image)
{
	setHeldTexture(HoverImage, image);
}

// Also switches to pixel mode; the fractions keep their old values but no longer place the
// overlay.
void CVexel2DOverlayNode::setPixelRect(s32 x, s32 y, s32 width, s32 height)
{
	PixelMode = true;
	PosXPixels = x;
	PosYPixels = y;
	WidthPixels = width;
	HeightPixels = height;
}

// Switches to fraction mode, where 1 is the full viewport width or height. The pixel fields stay
// as they were.
void CVexel2DOverlayNode::setFractionRect(f32 x, f32 y, f32 width, f32 height)
{
	PixelMode = false;
	PosX = x;
	PosY = y;
	Width = width;
	Height = height;
}

// Without a driver the two outputs are left untouched, so a caller that ignores the result has to
// initialise them itself.
bool CVexel2DOverlayNode::getScreenGeometry(core::rect<s32>& viewport, core::dimension2d<u32>& screen) const
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	if (!driver)
		return false;
	viewport = driver->getViewPort();
	screen = driver->getScreenSize();
	return true;
}

// Stretches viewport coordinates over the screen. With a 400x300 viewport on an 800x600 screen,
// (10, 20)-(110, 70) becomes (20, 40)-(220, 140). Without a driver or with an empty viewport the
// rectangle comes back unchanged.
core::rect<s32> CVexel2DOverlayNode::toScreenRect(const core::rect<s32>& viewportRect) const
{
	core::rect<s32> viewport;
	core::dimension2d<u32> screen;
	if (!getScreenGeometry(viewport, screen))
		return viewportRect;
	const s32 vw = viewport.getWidth();
	const s32 vh = viewport.getHeight();
	if (vw == 0 || vh == 0)
		return viewportRect;
	const s32 x = scaleTruncated(viewportRect.UpperLeftCorner.X, screen.Width, vw);
	const s32 y = scaleTruncated(viewportRect.UpperLeftCorner.Y, screen.Height, vh);
	// Scales the size rather than the right edge, so the width does not vary by a pixel with the
	// position. computeRect scales the same way.
	const s32 w = scaleTruncated(viewportRect.getWidth(), screen.Width, vw);
	const s32 h = scaleTruncated(viewportRect.getHeight(), screen.Height, vh);
	return core::rect<s32>(x, y, x + w, y + h);
}

// With toScreen false the result is in viewport pixels, used for layout and for the pointer tests
// of the mobile input animator; with true it is in screen pixels for drawing. On a 640 wide
// viewport and a 1280 wide screen, PosX 0.5 and the default Width give x 320 and width 106, then
// 640 and 212 on the screen.
core::rect<s32> CVexel2DOverlayNode::computeRect(bool toScreen) const
{
	core::rect<s32> viewport(0, 0, 0, 0);
	core::dimension2d<u32> screen(0, 0);
	// The result may be ignored because both outputs start at zero. Without a driver a fraction
	// rectangle is then empty, while a pixel rectangle keeps its values.
	getScreenGeometry(viewport, screen);
	const s32 vw = viewport.getWidth();
	const s32 vh = viewport.getHeight();
	s32 x, y, w, h;
	if (PixelMode)
	{
		x = PosXPixels;
		y = PosYPixels;
		w = WidthPixels;
		h = HeightPixels;
	}
	else
	{
		x = fractionToPixels(PosX, vw);
		y = fractionToPixels(PosY, vh);
		w = fractionToPixels(Width, vw);
		h = fractionToPixels(Height, vh);
	}
	// An empty viewport would be a division by zero in scaleTruncated, so the values then stay in
	// viewport pixels.
	if (toScreen && vw != 0 && vh != 0)
	{
		x = scaleTruncated(x, screen.Width, vw);
		w = scaleTruncated(w, screen.Width, vw);
		y = scaleTruncated(y, screen.Height, vh);
		h = scaleTruncated(h, screen.Height, vh);
	}
	// In 64 bits: a rectangle near the s32 limits must not wrap round.
	const s64 right = core::clamp<s64>(static_cast<s64>(x) + w, -2147483647LL, 2147483647LL);
	const s64 bottom = core::clamp<s64>(static_cast<s64>(y) + h, -2147483647LL, 2147483647LL);
	return core::rect<s32>(x, y, static_cast<s32>(right), static_cast<s32>(bottom));
}

// The overlay enters the extension's overlay list rather than one of the scene manager's render
// passes.
void CVexel2DOverlayNode::OnRegisterSceneNode()
{
	if (IsVisible)
		if (CSceneManagerExtension* extension = CSceneManagerExtension::get(SceneManager))
			extension->registerOverlay(this);
	// The base class passes the call on to the children, so they are registered too.
	ISceneNode::OnRegisterSceneNode();
}

// screenRect must come from computeRect(true), since the cursor is turned into screen pixels here.
// The edges count as inside.
bool CVexel2DOverlayNode::isHovered(const core::rect<s32>& screenRect) const
{
	// With HoverAnimate off the node is not hovered at all, so the other hover settings have no
	// effect on drawing.
	if (!CursorControl || !HoverAnimate)
		return false;
	core::rect<s32> viewport;
	core::dimension2d<u32> screen;
	if (!getScreenGeometry(viewport, screen))
		return false;
	const core::position2df relative = CursorControl->getRelativePosition();
	// The relative position runs from 0 to 1 across the window: 0.25 on a screen 800 wide is pixel
	// 200.
	const s32 x = static_cast<s32>(relative.X * screen.Width);
	const s32 y = static_cast<s32>(relative.Y * screen.Height);
	return x >= screenRect.UpperLeftCorner.X && x <= screenRect.LowerRightCorner.X &&
		y >= screenRect.UpperLeftCorner.Y && y <= screenRect.LowerRightCorner.Y;
}

void CVexel2DOverlayNode::drawBackgroundRect(const core::rect<s32>& screenRect, bool hovered) const
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	if (!driver)
		return;
	// The hover colour wins and is drawn even with DrawBackground off, so a background can appear
	// on hovering alone. Hovering without HoverSetBackgroundColor falls back to the normal colour.
	if (hovered && HoverSetBackgroundColor)
		driver->draw2DRectangle(HoverBackgroundColor, screenRect);
	else if (DrawBackground)
		driver->draw2DRectangle(BackgroundColor, screenRect);
}

// layoutRect is both input and output: with the aspect kept it is narrowed to the area the image
// covers, so that the foreground drawn next lies on the image. In the other cases it is left
// alone.
void CVexel2DOverlayNode::drawImageRect(const core::rect<s32>& screenRect, core::rect<s32>& layoutRect,
	bool hovered) const
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	// The hover image needs the hover state, its switch and a texture; if one is missing the
	// normal image is used.
	video::ITexture* texture = hovered && HoverShowImage && HoverImage ? HoverImage : Image;
	if (!driver || !texture)
		return;
	const core::dimension2d<u32> size = texture->getOriginalSize();
	const core::rect<s32> source(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height));
	if (!KeepAspectRatio)
	{
		// Fills the whole rectangle, distorting the image if needed; the last argument turns on
		// its alpha channel.
		driver->draw2DImage(texture, screenRect, source, 0, 0, true);
		return;
	}
	const s32 tw = layoutRect.getWidth();
	const s32 th = layoutRect.getHeight();
	// The texture width divides below. With an empty side nothing is drawn and layoutRect keeps
	// its size.
	if (size.Width == 0 || size.Height == 0 || tw == 0 || th == 0)
		return;
	// Fits the width first and shrinks both sides if the height is then too large. A 100x100
	// texture in a 200x100 rectangle starts as 200x200, shrinks by 0.5 and ends as 100x100.
	f64 width = tw;
	f64 height = width * size.Height / size.Width;
	if (height > th)
	{
		const f64 shrink = th / height;
		width *= shrink;
		height *= shrink;
	}
	const core::position2d<s32> corner = layoutRect.UpperLeftCorner;
	// The upper left corner stays fixed, so the space left over is on the right or at the bottom.
	layoutRect = core::rect<s32>(corner.X, corner.Y, corner.X + static_cast<s32>(width),
		corner.Y + static_cast<s32>(height));
	// The ratio was worked out in viewport pixels, so the result still has to be scaled to the
	// screen.
	driver->draw2DImage(texture, toScreenRect(layoutRect), source, 0, 0, true);
}

// Later steps paint over earlier ones: background, image, foreground. Visibility is tested again,
// so a node hidden after it was registered is not drawn.
void CVexel2DOverlayNode::render()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	if (!driver || !IsVisible)
		return;
	const core::rect<s32> screenRect = computeRect(true);
	core::rect<s32> layoutRect = computeRect(false);
	const bool hovered = isHovered(screenRect);
	drawBackgroundRect(screenRect, hovered);
	// Has to run before drawForeground, which receives the layoutRect that this call may have
	// narrowed.
	drawImageRect(screenRect, layoutRect, hovered);
	drawForeground(screenRect, layoutRect, hovered);
}

// The step a derived node replaces: CVexel2DMobileInputNode draws its knob here instead of text.
void CVexel2DOverlayNode::drawForeground(const core::rect<s32>&, const core::rect<s32>& layoutRect, bool hovered)
{
	drawTextRect(layoutRect, hovered);
}

scene::ESCENE_NODE_TYPE CVexel2DOverlayNode::getType() const
{
	return static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_2D_OVERLAY);
}

// Shared by clone here and in the mobile input node, so a new overlay field has to be added here
// to survive copying. WrapWidth and WrapFont are left at the copy's constructor values.
void CVexel2DOverlayNode::copyOverlayFields(CVexel2DOverlayNode* copy) const
{
	// Goes through setHeldTexture so that the copy holds its own reference and can release it
	// independently.
	copy->setHeldTexture(copy->Image, Image);
	copy->setHeldTexture(copy->HoverImage, HoverImage);
	copy->Box = Box;
	copy->PixelMode = PixelMode;
	copy->PosXPixels = PosXPixels;
	copy->PosYPixels = PosYPixels;
	copy->WidthPixels = WidthPixels;
	copy->HeightPixels = HeightPixels;
	copy->PosX = PosX;
	copy->PosY = PosY;
	copy->Width = Width;
	copy->Height = Height;
	copy->DrawBackground = DrawBackground;
	copy->BackgroundColor = BackgroundColor;
	copy->KeepAspectRatio = KeepAspectRatio;
	copy->DrawText = DrawText;
	copy->Alignment = Alignment;
	copy->Text = Text;
	copy->Font = Font;
	copy->TextColor = TextColor;
	copy->setFontObject(FontObject);
	// A font still pending on the original stays pending on the copy, together with its
	// PendingFont.
	copy->FontPending = FontPending;
	copy->PendingFont = PendingFont;
	copy->HoverAnimate = HoverAnimate;
	copy->HoverSetTextColor = HoverSetTextColor;
	copy->HoverTextColor = HoverTextColor;
	copy->HoverSetBackgroundColor = HoverSetBackgroundColor;
	copy->HoverBackgroundColor = HoverBackgroundColor;
	copy->HoverShowImage = HoverShowImage;
}

scene::ISceneNode* CVexel2DOverlayNode::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
	if (!newParent)
		newParent = Parent;
	if (!newManager)
		newManager = SceneManager;
	CVexel2DOverlayNode* copy =
		new CVexel2DOverlayNode(newParent, newManager, ID, RelativeTranslation, GUIEnvironment, CursorControl);
	// Takes over what the engine's base class holds, such as name, visibility and children; the
	// overlay's own fields follow separately.
	copy->cloneMembers(this, newManager);
	copyOverlayFields(copy);
	// The new parent already holds the copy, so the creation reference goes. A copy without a
	// parent is returned with that reference for the caller to drop.
	if (newParent)
		copy->drop();
	return copy;
}

// Shows the fields of the active mode, or both sets when everyField is given.
void CVexel2DOverlayNode::writeLayoutAttributes(io::IAttributes* out, bool everyField) const
{
	out->addEnum("Position Mode", PixelMode ? 0 : 1, POSITION_MODE_NAMES);
	if (PixelMode || everyField)
	{
		out->addInt("Pos X (pixels)", PosXPixels);
		out->addInt("Pos Y (pixels)", PosYPixels);
		out->addInt("Width (pixels)", WidthPixels);
		out->addInt("Height (pixels)", HeightPixels);
	}
	if (!PixelMode || everyField)
	{
		// Fractions are shown as percent, so 0.5 appears as 50; readLayoutAttributes multiplies by
		// 0.01 to get back.
		out->addFloat("Pos X (percent)", PosX * 100.0f);
		out->addFloat("Pos Y (percent)", PosY * 100.0f);
		out->addFloat("Width (percent)", Width * 100.0f);
		out->addFloat("Height (percent)", Height * 100.0f);
	}
}

void CVexel2DOverlayNode::writeBackgroundAttributes(io::IAttributes* out, bool everyField) const
{
	out->addBool("Draw Background", DrawBackground);
	if (DrawBackground || everyField)
	{
		out->addColor("Background Color", BackgroundColor);
		// Repeats the colour's alpha as a number of its own, which readBackgroundAttributes
		// applies after the colour, so this one decides.
		out->addInt("Alpha", static_cast<s32>(BackgroundColor.getAlpha()));
	}
}

// When the mode stays the same, the values of that mode are read. When it changes, the position
// values in the attributes are ignored and the current rectangle is converted instead.
void CVexel2DOverlayNode::readLayoutAttributes(io::IAttributes* in)
{
	// An absent or unknown mode keeps the current one.
	const s32 mode = in->getAttributeAsEnumeration("Position Mode", POSITION_MODE_NAMES);
	const bool pixels = mode < 0 ? PixelMode : mode == 0;
	if (pixels == PixelMode)
	{
		if (PixelMode)
		{
			// Read without a presence test: an attribute that is absent comes back as 0 and does
			// not keep the old value.
			PosXPixels = in->getAttributeAsInt("Pos X (pixels)");
			PosYPixels = in->getAttributeAsInt("Pos Y (pixels)");
			WidthPixels = in->getAttributeAsInt("Width (pixels)");
			HeightPixels = in->getAttributeAsInt("Height (pixels)");
		}
		else
		{
			PosX = in->getAttributeAsFloat("Pos X (percent)") * 0.01f;
			PosY = in->getAttributeAsFloat("Pos Y (percent)") * 0.01f;
			Width = in->getAttributeAsFloat("Width (percent)") * 0.01f;
			Height = in->getAttributeAsFloat("Height (percent)") * 0.01f;
		}
	}
	else
	{
		// The rectangle stays where it is on the screen, expressed in the new mode.
		const core::rect<s32> current = computeRect(false);
		if (pixels)
		{
			// On a viewport 800 wide, PosX 0.5 becomes 400 pixels here; the other branch turns 400
			// back into 0.5.
			PosXPixels = current.UpperLeftCorner.X;
			PosYPixels = current.UpperLeftCorner.Y;
			WidthPixels = current.getWidth();
			HeightPixels = current.getHeight();
		}
		else
		{
			core::rect<s32> viewport(0, 0, 0, 0);
			core::dimension2d<u32> screen;
			getScreenGeometry(viewport, screen);
			const f32 vw = static_cast<f32>(viewport.getWidth());
			const f32 vh = static_cast<f32>(viewport.getHeight());
			// With an empty viewport there is nothing to divide by, so the earlier fractions stay.
			if (vw != 0 && vh != 0)
			{
				PosX = current.UpperLeftCorner.X / vw;
				PosY = current.UpperLeftCorner.Y / vh;
				Width = current.getWidth() / vw;
				Height = current.getHeight() / vh;
			}
		}
		// Switched last, because computeRect above must still see the old mode to find the current
		// rectangle.
		PixelMode = pixels;
	}
}

void CVexel2DOverlayNode::readBackgroundAttributes(io::IAttributes* in)
{
	DrawBackground = in->getAttributeAsBool("Draw Background");
	// With the background off, the colour is kept for when it is turned on again.
	if (DrawBackground && in->existsAttribute("Background Color"))
	{
		BackgroundColor = in->getAttributeAsColor("Background Color");
		// Without "Alpha" the colour's own alpha stays.
		if (in->existsAttribute("Alpha"))
			BackgroundColor.setAlpha(static_cast<u32>(core::clamp(in->getAttributeAsInt("Alpha"), 0, 255)));
	}
}

// Writes both rectangles whatever the mode, and the fractions unscaled, so neither the hidden set
// nor precision is lost by the conversion to percent.
void CVexel2DOverlayNode::writeStoredLayoutFields(io::IAttributes* out) const
{
	out->addBool("Stored PixelMode", PixelMode);
	out->addFloat("Stored PosX", PosX);
	out->addFloat("Stored PosY", PosY);
	out->addFloat("Stored Width", Width);
	out->addFloat("Stored Height", Height);
	out->addInt("Stored PosXPixels", PosXPixels);
	out->addInt("Stored PosYPixels", PosYPixels);
	out->addInt("Stored WidthPixels", WidthPixels);
	out->addInt("Stored HeightPixels", HeightPixels);
	out->addBool("Stored DrawBackground", DrawBackground);
	out->addColor("Stored BackgroundColor", BackgroundColor);
	out->addTexture("Stored Image", Image);
	out->addTexture("Stored HoverImage", HoverImage);
	out->addBool("Stored KeepAspectRatio", KeepAspectRatio);
}

// Takes over the fields that are present and keeps the others. It runs after the usual set and
// overrides its results.
void CVexel2DOverlayNode::readStoredLayoutFields(io::IAttributes* in)
{
	// Sets the mode directly, without converting the rectangle as readLayoutAttributes does,
	// because the numbers for both modes are stored.
	if (in->existsAttribute("Stored PixelMode"))
		PixelMode = in->getAttributeAsBool("Stored PixelMode");
	if (in->existsAttribute("Stored PosX"))
		PosX = in->getAttributeAsFloat("Stored PosX");
	if (in->existsAttribute("Stored PosY"))
		PosY = in->getAttributeAsFloat("Stored PosY");
	if (in->existsAttribute("Stored Width"))
		Width = in->getAttributeAsFloat("Stored Width");
	if (in->existsAttribute("Stored Height"))
		Height = in->getAttributeAsFloat("Stored Height");
	if (in->existsAttribute("Stored PosXPixels"))
		PosXPixels = in->getAttributeAsInt("Stored PosXPixels");
	if (in->existsAttribute("Stored PosYPixels"))
		PosYPixels = in->getAttributeAsInt("Stored PosYPixels");
	if (in->existsAttribute("Stored WidthPixels"))
		WidthPixels = in->getAttributeAsInt("Stored WidthPixels");
	if (in->existsAttribute("Stored HeightPixels"))
		HeightPixels = in->getAttributeAsInt("Stored HeightPixels");
	if (in->existsAttribute("Stored DrawBackground"))
		DrawBackground = in->getAttributeAsBool("Stored DrawBackground");
	if (in->existsAttribute("Stored BackgroundColor"))
		BackgroundColor = in->getAttributeAsColor("Stored BackgroundColor");
	if (in->existsAttribute("Stored Image"))
		setImage(in->getAttributeAsTexture("Stored Image"));
	if (in->existsAttribute("Stored HoverImage"))
		setHoverImage(in->getAttributeAsTexture("Stored HoverImage"));
	if (in->existsAttribute("Stored KeepAspectRatio"))
		KeepAspectRatio = in->getAttributeAsBool("Stored KeepAspectRatio");
}

// The order and types are the record format shared with readLayoutData. Only the rectangle of the
// active mode is written.
void CVexel2DOverlayNode::writeLayoutData(CVexelSerializer* writer) const
{
	writer->writeInt(0);
	writer->writeBool(PixelMode);
	if (PixelMode)
	{
		writer->writeInt(PosXPixels);
		writer->writeInt(PosYPixels);
		writer->writeInt(WidthPixels);
		writer->writeInt(HeightPixels);
	}
	else
	{
		writer->writeFloat(PosX);
		writer->writeFloat(PosY);
		writer->writeFloat(Width);
		writer->writeFloat(Height);
	}
	writer->writeBool(DrawBackground);
	writer->writeColor(BackgroundColor);
	// Textures are recorded by path. A missing one still writes an empty string, so the fields
	// after it keep their place.
	writer->writeString(Image ? core::stringc(Image->getName().getPath()) : core::stringc());
	writer->writeString(HoverImage ? core::stringc(HoverImage->getName().getPath()) : core::stringc());
	writer->writeBool(KeepAspectRatio);
}

void CVexel2DOverlayNode::readLayoutData(CVexelDeserializer* reader)
{
	reader->readInt(); // reserved
	// Must come first: it tells whether the next four values are ints or floats. The rectangle of
	// the other mode keeps its current values.
	PixelMode = reader->readBool();
	if (PixelMode)
	{
		PosXPixels = reader->readInt();
		PosYPixels = reader->readInt();
		WidthPixels = reader->readInt();
		HeightPixels = reader->readInt();
	}
	else
	{
		PosX = reader->readFloat();
		PosY = reader->readFloat();
		Width = reader->readFloat();
		Height = reader->readFloat();
	}
	DrawBackground = reader->readBool();
	BackgroundColor = reader->readColor();
	// The setters take a reference of their own and drop the previous texture, so reading into a
	// node already in use leaks nothing.
	setImage(reader->readTextureReference());
	setHoverImage(reader->readTextureReference());
	KeepAspectRatio = reader->readBool();
}

void CVexel2DOverlayNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// Calls this same function once more with plain options, by qualified name so that a
		// derived override is not entered. The recursion ends because those options are no longer
		// document mode.
		CVexel2DOverlayNode::serializeAttributes(out, &plain);
		if (out && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			// These raw values cover what the usual set leaves out or alters, such as the settings
			// hidden while text or hovering is off.
			writeStoredLayoutFields(out);
			out->addBool("Stored DrawText", DrawText);
			out->addInt("Stored Alignment", Alignment);
			out->addString("Stored Text", Text.c_str());
			out->addString("Stored Font", Font.c_str());
			out->addColor("Stored TextColor", TextColor);
			out->addBool("Stored HoverAnimate", HoverAnimate);
			out->addBool("Stored HoverSetTextColor", HoverSetTextColor);
			out->addColor("Stored HoverTextColor", HoverTextColor);
			out->addBool("Stored HoverSetBackgroundColor", HoverSetBackgroundColor);
			out->addColor("Stored HoverBackgroundColor", HoverBackgroundColor);
			out->addBool("Stored HoverShowImage", HoverShowImage);
		}
		return;
	}
	// The authoring tool's full set has nothing for overlays.
	if (!out || CVexelNodeAttributes::isFullMode(options))
		return;
	CVexelNodeAttributes::writeNameAndVisibility(this, out);
	const bool every = CVexelNodeAttributes::showsEveryField(options);
	writeLayoutAttributes(out, every);
	writeBackgroundAttributes(out, every);
	out->addTexture("Image", Image);
	if (Image || every)
		out->addBool("Keep Aspect Ratio", KeepAspectRatio);
	out->addBool("Draw Text", DrawText);
	if (DrawText || every)
	{
		out->addString("Text", Text.c_str());
		out->addEnum("Alignment", Alignment, ALIGNMENT_NAMES);
		out->addColor("TextColor", TextColor);
		// Works on a copy, so Font keeps its prefix. "#fnt_10;Default;Arial;Normal;Normal;False"
		// is shown as "10;Default;Arial;Normal;Normal;False"; a font without the prefix is shown
		// as it is, trimmed.
		core::stringc font = Font;
		font.trim();
		if (font.size() >= 5 && font.subString(0, 5) == FONT_PREFIX)
			font = font.subString(5, font.size() - 5);
		out->addString("Font", font.c_str());
	}
	out->addBool("OnHover Animate", HoverAnimate);
	// The settings are nested: the hover details need HoverAnimate, and each colour or image also
	// needs its own switch, unless every field is wanted.
	if (HoverAnimate || every)
	{
		out->addBool("OnHover Set TextColor", HoverSetTextColor);
		if (HoverSetTextColor || every)
			out->addColor("OnHover TextColor", HoverTextColor);
		out->addBool("OnHover Set BackgroundColor", HoverSetBackgroundColor);
		if (HoverSetBackgroundColor || every)
			out->addColor("OnHover BackgroundColor", HoverBackgroundColor);
		out->addBool("OnHover Show Image", HoverShowImage);
		if (HoverShowImage || every)
			out->addTexture("OnHover Image", HoverImage);
	}
}

void CVexel2DOverlayNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// The usual set goes first, as it changes some values on the way, for example forcing text
		// colours opaque. The stored fields read afterwards put the exact ones back.
		CVexel2DOverlayNode::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			readStoredLayoutFields(in);
			if (in->existsAttribute("Stored DrawText"))
				DrawText = in->getAttributeAsBool("Stored DrawText");
			// Narrowed to a signed byte, the same width that writeData uses for the record.
			if (in->existsAttribute("Stored Alignment"))
				Alignment = static_cast<s8>(in->getAttributeAsInt("Stored Alignment"));
			if (in->existsAttribute("Stored Text"))
				Text = in->getAttributeAsString("Stored Text");
			if (in->existsAttribute("Stored Font"))
				Font = in->getAttributeAsString("Stored Font");
			if (in->existsAttribute("Stored TextColor"))
				TextColor = in->getAttributeAsColor("Stored TextColor");
			if (in->existsAttribute("Stored HoverAnimate"))
				HoverAnimate = in->getAttributeAsBool("Stored HoverAnimate");
			if (in->existsAttribute("Stored HoverSetTextColor"))
				HoverSetTextColor = in->getAttributeAsBool("Stored HoverSetTextColor");
			if (in->existsAttribute("Stored HoverTextColor"))
				HoverTextColor = in->getAttributeAsColor("Stored HoverTextColor");
			if (in->existsAttribute("Stored HoverSetBackgroundColor"))
				HoverSetBackgroundColor = in->getAttributeAsBool("Stored HoverSetBackgroundColor");
			if (in->existsAttribute("Stored HoverBackgroundColor"))
				HoverBackgroundColor = in->getAttributeAsColor("Stored HoverBackgroundColor");
			if (in->existsAttribute("Stored HoverShowImage"))
				HoverShowImage = in->getAttributeAsBool("Stored HoverShowImage");
			// The first pass may have loaded a font for other values, so it is loaded again once
			// the stored Text and Font are in place.
			if (DrawText && Text.size() != 0)
				loadFont();
		}
		return;
	}
	if (!in || CVexelNodeAttributes::isFullMode(options))
		return;
	CVexelNodeAttributes::readNameAndVisibility(this, in);

	readLayoutAttributes(in);
	readBackgroundAttributes(in);
	if (in->existsAttribute("Image"))
		setImage(in->getAttributeAsTexture("Image"));
	if (in->existsAttribute("Keep Aspect Ratio"))
		KeepAspectRatio = in->getAttributeAsBool("Keep Aspect Ratio");

	// Remembers the state before the changes, to decide at the end whether the font has to be
	// loaded again.
	const bool hadText = DrawText && Text.size() != 0;
	const core::stringc oldFont = Font;
	DrawText = in->getAttributeAsBool("Draw Text");
	// With text off, the text, alignment, colour and font are left as they were.
	if (DrawText)
	{
		bool newLineFeed = false;
		if (in->existsAttribute("Text"))
		{
			Text = in->getAttributeAsString("Text");
			newLineFeed = Text.findFirst('\n') >= 0;
		}
		if (in->existsAttribute("Alignment"))
		{
			const s32 alignment = in->getAttributeAsEnumeration("Alignment", ALIGNMENT_NAMES);
			if (alignment >= 0)
				Alignment = alignment;
		}
		// Placed after the alignment is read, so a text with a line break becomes multiline
		// whatever alignment was given. A text not present in this call does not count.
		if (newLineFeed)
			Alignment = VEXEL_OVERLAY_MULTILINE;
		if (in->existsAttribute("TextColor"))
		{
			TextColor = in->getAttributeAsColor("TextColor");
			// Text colours from this set are made fully opaque; other alpha values arrive through
			// the stored fields or the record.
			TextColor.setAlpha(255);
		}
		if (in->existsAttribute("Font"))
		{
			// Puts back the prefix that serializeAttributes removed, then cuts white space at the
			// end only, so "10;Arial " becomes "#fnt_10;Arial".
			core::stringc font = core::stringc(FONT_PREFIX) + in->getAttributeAsString("Font");
			u32 end = font.size();
			while (end > 0 && isTrailingSpace(font[end - 1]))
				--end;
			Font = font.subString(0, end);
		}
	}

	HoverAnimate = in->getAttributeAsBool("OnHover Animate");
	if (HoverAnimate)
	{
		HoverSetTextColor = in->getAttributeAsBool("OnHover Set TextColor");
		if (HoverSetTextColor && in->existsAttribute("OnHover TextColor"))
		{
			HoverTextColor = in->getAttributeAsColor("OnHover TextColor");
			HoverTextColor.setAlpha(255);
		}
		HoverSetBackgroundColor = in->getAttributeAsBool("OnHover Set BackgroundColor");
		if (HoverSetBackgroundColor && in->existsAttribute("OnHover BackgroundColor"))
		{
			HoverBackgroundColor = in->getAttributeAsColor("OnHover BackgroundColor");
			// The hover background takes the alpha of the normal one, so readBackgroundAttributes
			// must already have run.
			HoverBackgroundColor.setAlpha(BackgroundColor.getAlpha());
		}
		HoverShowImage = in->getAttributeAsBool("OnHover Show Image");
		// Unlike "Image", an absent hover image clears the current one instead of keeping it.
		setHoverImage(in->existsAttribute("OnHover Image") ? in->getAttributeAsTexture("OnHover Image") : 0);
	}

	const bool hasText = DrawText && Text.size() != 0;
	// Loads when text appears or disappears or the font string differs. A change from one
	// non-empty text to another does not need it.
	if (hasText != hadText || Font != oldFont)
		loadFont();
}

// The field order must match readData exactly. Text, font and hover settings are written even when
// switched off, so they survive saving.
void CVexel2DOverlayNode::writeData(CVexelSerializer* writer) const
{
	writeLayoutData(writer);
	writer->writeBool(DrawText);
	writer->writeByte(static_cast<u8>(static_cast<s8>(Alignment)));
	writer->writeString(Text);
	writer->writeString(Font);
	writer->writeColor(TextColor);
	writer->writeBool(HoverAnimate);
	writer->writeBool(HoverSetTextColor);
	writer->writeColor(HoverTextColor);
	writer->writeBool(HoverSetBackgroundColor);
	writer->writeColor(HoverBackgroundColor);
	writer->writeBool(HoverShowImage);
}

void CVexel2DOverlayNode::readData(CVexelDeserializer* reader)
{
	readLayoutData(reader);
	DrawText = reader->readBool();
	// The byte is read as signed, the reverse of the cast in writeData: 255 in the record is −1.
	Alignment = static_cast<s8>(reader->readByte());
	reader->readString(Text);
	reader->readString(Font);
	TextColor = reader->readColor();
	HoverAnimate = reader->readBool();
	HoverSetTextColor = reader->readBool();
	HoverTextColor = reader->readColor();
	HoverSetBackgroundColor = reader->readBool();
	HoverBackgroundColor = reader->readColor();
	HoverShowImage = reader->readBool();
	// Comes after Text and Font have been read, and is skipped when there is no text to draw.
	if (DrawText && Text.size() != 0)
		loadFont();
}

// The index is ignored and the material is reset to defaults on each call, so changes made through
// the reference last only until the next call. The 2D drawing in render does not use it.
video::SMaterial& CVexel2DOverlayNode::getMaterial(u32)
{
	ScratchMaterial = video::SMaterial();
	return ScratchMaterial;
}

} // namespace prismora
