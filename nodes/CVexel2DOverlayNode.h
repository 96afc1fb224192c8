#ifndef PRISMORA_C_VEXEL_2D_OVERLAY_NODE_H
#define PRISMORA_C_VEXEL_2D_OVERLAY_NODE_H

#include "nodes/CVexelNodeFactory.h"
#include "nodes/IVexelSerializationSupport.h"

#include <irrlicht.h>

namespace prismora
{

//! Text alignments of an overlay.
enum E_VEXEL_OVERLAY_ALIGNMENT
{
	VEXEL_OVERLAY_TOP_LEFT = 0,
	VEXEL_OVERLAY_CENTER = 1,
	VEXEL_OVERLAY_MULTILINE = 2
};

//! A screen-space rectangle drawn over the scene ("f2do"): background, image and text, with hover effects.
/** The rectangle is in pixels or in fractions of the viewport. The node draws in the scene's overlay
pass, after the 3D scene; its 3D position is not used for drawing. Text is UTF-8. */
class CVexel2DOverlayNode : public irr::scene::ISceneNode, public IVexelSerializationSupport
{
public:
	//! This node has no materials: every index gives a scratch material of its own, reset on each call,
	//! so a writer never changes the engine's shared default material.
	irr::video::SMaterial& getMaterial(irr::u32 i) override;
	//! Grabs the cursor control; the GUI environment (not grabbed) gives the built-in font and the fonts.
	CVexel2DOverlayNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id,
		const irr::core::vector3df& position, irr::gui::IGUIEnvironment* environment,
		irr::gui::ICursorControl* cursorControl);
	~CVexel2DOverlayNode() override;

	//! Creation row of the node factory: header position, the manager's GUI environment, the device's cursor.
	static SVexelCreatedNode createFromRecord(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
		const SVexelNodeHeader& header, CVexelDeserializer* reader);

	//! Replaces the text (null is ignored); converted and wrapped at the next draw.
	void setText(const irr::c8* text);
	const irr::core::stringc& getText() const { return Text; }
	void setImage(irr::video::ITexture* image);
	void setHoverImage(irr::video::ITexture* image);
	irr::video::ITexture* getImage() const { return Image; }
	irr::video::ITexture* getHoverImage() const { return HoverImage; }

	//! The rectangle in viewport pixels, or on the screen when toScreen (what hit tests use).
	irr::core::rect<irr::s32> computeRect(bool toScreen) const;

	bool isPixelMode() const { return PixelMode; }
	void setPixelRect(irr::s32 x, irr::s32 y, irr::s32 width, irr::s32 height);
	void setFractionRect(irr::f32 x, irr::f32 y, irr::f32 width, irr::f32 height);
	void setDrawBackground(bool draw) { DrawBackground = draw; }
	void setBackgroundColor(irr::video::SColor color) { BackgroundColor = color; }
	irr::video::SColor getBackgroundColor() const { return BackgroundColor; }
	//! Hover effects on or off; with them, the background takes the hover colour (when set) under the cursor.
	void setHoverAnimate(bool animate) { HoverAnimate = animate; }
	void setHoverBackgroundColor(bool set, irr::video::SColor color)
	{
		HoverSetBackgroundColor = set;
		HoverBackgroundColor = color;
	}
	void setDrawText(bool draw) { DrawText = draw; }
	bool isDrawingText() const { return DrawText; }
	void setTextColor(irr::video::SColor color) { TextColor = color; }
	void setAlignment(irr::s32 alignment) { Alignment = alignment; }
	irr::s32 getAlignment() const { return Alignment; }
	//! Sets the font description; its font is made when text is first drawn or measured with it.
	void setFontDescription(const irr::c8* description);
	const irr::core::stringc& getFontDescription() const { return Font; }
	//! The font text is drawn with, made first if one was asked for.
	irr::gui::IGUIFont* getFontObject();
	//! True while a font was asked for and not made yet.
	bool isFontPending() const { return FontPending; }
	//! Wrapped lines of the last multiline draw.
	const irr::core::array<irr::core::stringw>& getLines() const { return Lines; }
	const irr::core::array<irr::s32>& getLineStarts() const { return LineStarts; }
	//! Wraps Text to a width with the current font, as a multiline draw does.
	void wrapText(irr::s32 width);

	// ISceneNode
	//! Registers in the overlay pass when visible.
	void OnRegisterSceneNode() override;
	void render() override;
	const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return Box; }
	irr::scene::ESCENE_NODE_TYPE getType() const override;
	irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0, irr::scene::ISceneManager* newManager = 0) override;
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

protected:
	//! Screen size and viewport of the driver; false without a driver. Virtual so that a derived node
	//! can be laid out against another screen (Irrlicht's null driver has a fixed viewport).
	virtual bool getScreenGeometry(irr::core::rect<irr::s32>& viewport, irr::core::dimension2d<irr::u32>& screen) const;
	//! A viewport rectangle scaled to the screen.
	irr::core::rect<irr::s32> toScreenRect(const irr::core::rect<irr::s32>& viewportRect) const;
	//! True when hover effects are on and the cursor is inside the screen rectangle (edges included).
	bool isHovered(const irr::core::rect<irr::s32>& screenRect) const;
	//! Fills the screen rectangle with the background colour of the hover state.
	void drawBackgroundRect(const irr::core::rect<irr::s32>& screenRect, bool hovered) const;
	//! Draws the image of the hover state; with KeepAspectRatio narrows layoutRect (viewport pixels) to
	//! the image's rectangle.
	void drawImageRect(const irr::core::rect<irr::s32>& screenRect, irr::core::rect<irr::s32>& layoutRect,
		bool hovered) const;
	//! Draws the text laid out in layoutRect (viewport pixels).
	void drawTextRect(const irr::core::rect<irr::s32>& layoutRect, bool hovered);
	//! What render draws over the background and the image: the text here. layoutRect is in viewport
	//! pixels, narrowed to the image when its aspect ratio is kept.
	virtual void drawForeground(const irr::core::rect<irr::s32>& screenRect, const irr::core::rect<irr::s32>& layoutRect,
		bool hovered);
	//! Asks for the font of the description when text is drawn; it is made when first needed.
	void loadFont();
	//! Makes the font asked for, if any; keeps the old font on failure.
	void resolveFont();
	//! "Position Mode" and the rectangle in the current mode (in both with everyField).
	void writeLayoutAttributes(irr::io::IAttributes* out, bool everyField) const;
	//! "Draw Background", and "Background Color" and "Alpha" when it is drawn (always with everyField).
	void writeBackgroundAttributes(irr::io::IAttributes* out, bool everyField) const;
	//! Reads the rectangle; a changed mode converts the current rectangle so it stays on the screen.
	void readLayoutAttributes(irr::io::IAttributes* in);
	void readBackgroundAttributes(irr::io::IAttributes* in);
	//! The document fields of the rectangle, the background and the images ("Stored PixelMode" to
	//! "Stored KeepAspectRatio"); the reader takes those present.
	void writeStoredLayoutFields(irr::io::IAttributes* out) const;
	void readStoredLayoutFields(irr::io::IAttributes* in);
	//! The payload's first part, the same for every overlay kind: reserved value, rectangle, background,
	//! images and KeepAspectRatio.
	void writeLayoutData(CVexelSerializer* writer) const;
	void readLayoutData(CVexelDeserializer* reader);
	//! Copies this node's own fields into a copy (not the caches).
	void copyOverlayFields(CVexel2DOverlayNode* copy) const;

	irr::gui::IGUIEnvironment* GUIEnvironment;
	irr::gui::ICursorControl* CursorControl;
	irr::core::aabbox3df Box;

	bool PixelMode;
	irr::s32 PosXPixels;
	irr::s32 PosYPixels;
	irr::s32 WidthPixels;
	irr::s32 HeightPixels;
	irr::f32 PosX;
	irr::f32 PosY;
	irr::f32 Width;
	irr::f32 Height;

	bool DrawBackground;
	irr::video::SColor BackgroundColor;
	irr::video::ITexture* Image;
	irr::video::ITexture* HoverImage;
	bool KeepAspectRatio;

	bool DrawText;
	irr::s32 Alignment;
	irr::core::stringc Text;
	irr::core::stringc Font;
	irr::video::SColor TextColor;
	irr::gui::IGUIFont* FontObject;
	//! A font asked for and not made yet: its description as it was asked for.
	bool FontPending;
	irr::core::stringc PendingFont;

	bool HoverAnimate;
	bool HoverSetTextColor;
	irr::video::SColor HoverTextColor;
	bool HoverSetBackgroundColor;
	irr::video::SColor HoverBackgroundColor;
	bool HoverShowImage;

	// Caches of the last conversion and wrapping.
	irr::core::stringc DrawnText;
	irr::core::stringw WideText;
	irr::s32 WrapWidth;
	irr::gui::IGUIFont* WrapFont;
	irr::core::array<irr::core::stringw> Lines;
	irr::core::array<irr::s32> LineStarts;

private:
	void setHeldTexture(irr::video::ITexture*& slot, irr::video::ITexture* texture);
	void setFontObject(irr::gui::IGUIFont* font);
	//! Converts Text when it changed since the last draw; true when it did.
	bool convertText();
	irr::video::SMaterial ScratchMaterial;
};

} // namespace prismora

#endif
