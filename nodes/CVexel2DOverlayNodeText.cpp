// The overlay's text: conversion, wrapping, drawing and fonts.
#include "nodes/CVexel2DOverlayNode.h"

#include "engine/CTextConversion.h"
#include "nodes/CVexelFontManager.h"

using namespace irr;

namespace prismora
{

// Takes its own reference on the new font before giving up the old one, so passing the font
// already held cannot destroy it in between. Null just releases the current font.
void CVexel2DOverlayNode::setFontObject(gui::IGUIFont* font)
{
	if (font)
		font->grab();
	if (FontObject)
		FontObject->drop();
	FontObject = font;
}

void CVexel2DOverlayNode::setText(const c8* text)
{
	if (text)
		Text = text;
}

void CVexel2DOverlayNode::setFontDescription(const c8* description)
{
	if (!description)
		return;
	Font = description;
	loadFont();
}

bool CVexel2DOverlayNode::convertText()
{
	// The second test forces a conversion when Text has characters but WideText is still empty,
	// even if the two narrow strings match.
	if (Text == DrawnText && (WideText.size() || Text.size() == 0))
		return false;
	WideText = CTextConversion::utf8ToWide(Text);
	DrawnText = Text;
	return true;
}

// Greedy word wrap. Spaces are held back in space until the next word is measured, so a gap where
// a line wraps ends up in neither line.
void CVexel2DOverlayNode::wrapText(s32 width)
{
	resolveFont();
	convertText();
	Lines.clear();
	LineStarts.clear();
	WrapWidth = width;
	WrapFont = FontObject;
	if (!FontObject)
		return;
	// Keeps 6 pixels of the width free: a width of 100 lets a line measure up to 94.
	const s32 limit = width - 6;
	core::stringw line;
	core::stringw word;
	core::stringw space;
	s32 lineWidth = 0;
	s32 lineStart = 0;
	s32 wordStart = 0;
	for (u32 i = 0; i < WideText.size(); ++i)
	{
		wchar_t c = WideText[i];
		bool lineBreak = false;
		if (c == L'\r' || c == L'\n')
		{
			// Drops the second half of a CR LF pair from WideText itself, so the pair makes one
			// break and LineStarts index the shortened string.
			if (c == L'\r' && i + 1 < WideText.size() && WideText[i + 1] == L'\n')
				WideText.erase(i + 1);
			c = L' ';
			lineBreak = true;
		}
		const bool last = i + 1 == WideText.size();
		const bool wordCharacter = !lineBreak && c != L' ' && c != 0;
		if (wordCharacter)
		{
			if (word.size() == 0)
				wordStart = static_cast<s32>(i);
			// The last character still belongs to its word, so it is measured with it.
			word.append(c);
			if (!last)
				continue;
		}
		if (word.size())
		{
			const s32 spaceWidth = static_cast<s32>(FontObject->getDimension(space.c_str()).Width);
			const s32 wordWidth = static_cast<s32>(FontObject->getDimension(word.c_str()).Width);
			// With a limit of 94, a line of 60, a space of 5 and a word of 29 fit exactly; a word
			// of 30 starts a new line. Words are not split, so one wider than the limit overflows
			// its line.
			if (limit < lineWidth + spaceWidth + wordWidth)
			{
				Lines.push_back(line);
				LineStarts.push_back(lineStart);
				line = word;
				lineWidth = wordWidth;
				lineStart = wordStart;
			}
			else
			{
				line += space;
				line += word;
				lineWidth += spaceWidth + wordWidth;
			}
			word = L"";
			space = L"";
		}
		if (!wordCharacter)
			space.append(c);
		if (lineBreak)
		{
			// The break's own space is not part of the line.
			space.erase(space.size() - 1);
			line += space;
			Lines.push_back(line);
			LineStarts.push_back(lineStart);
			line = L"";
			space = L"";
			lineWidth = 0;
			// The next line starts after the break, so text ending in a break gets a final empty
			// line.
			lineStart = static_cast<s32>(i) + 1;
		}
	}
	line += space;
	line += word;
	Lines.push_back(line);
	LineStarts.push_back(lineStart);
}

void CVexel2DOverlayNode::drawTextRect(const core::rect<s32>& layoutRect, bool hovered)
{
	if (!DrawText || Text.size() == 0)
		return;
	resolveFont();
	if (!FontObject)
		return;
	// Must be kept here: by the time wrapText converts again the text is up to date, and the
	// change would go unnoticed.
	const bool converted = convertText();
	const video::SColor color = hovered && HoverSetTextColor ? HoverTextColor : TextColor;
	// Irrlicht has no viewport-scaled 2D mode: the text is laid out in viewport pixels and placed on
	// the screen rectangle; glyphs keep their own size.
	const core::rect<s32> screenRect = toScreenRect(layoutRect);
	if (Alignment == VEXEL_OVERLAY_MULTILINE)
	{
		if (converted || layoutRect.getWidth() != WrapWidth || FontObject != WrapFont)
			wrapText(layoutRect.getWidth());
		s32 top = screenRect.UpperLeftCorner.Y;
		for (u32 i = 0; i < Lines.size() && top < screenRect.LowerRightCorner.Y; ++i)
		{
			const s32 lineHeight = static_cast<s32>(FontObject->getDimension(Lines[i].c_str()).Height);
			const core::rect<s32> lineRect(screenRect.UpperLeftCorner.X, top, screenRect.LowerRightCorner.X,
				top + lineHeight);
			FontObject->draw(Lines[i], lineRect, color, false, false, &screenRect);
			// Advances at least one pixel, so lines of zero height still move towards the bottom
			// edge that ends the loop.
			top += core::max_(lineHeight, 1);
		}
		return;
	}
	// Centres on both axes; an alignment value outside the enum draws as top left.
	const bool centred = Alignment == VEXEL_OVERLAY_CENTER;
	FontObject->draw(WideText, screenRect, color, centred, centred, &screenRect);
}

gui::IGUIFont* CVexel2DOverlayNode::getFontObject()
{
	resolveFont();
	return FontObject;
}

void CVexel2DOverlayNode::loadFont()
{
	if (!GUIEnvironment || !DrawText)
		return;
	// Rendering a font takes milliseconds: a document's overlays ask at load, most draw later or never.
	FontPending = true;
	PendingFont = Font;
}

void CVexel2DOverlayNode::resolveFont()
{
	if (!FontPending)
		return;
	// Cleared before the attempt, so a font that cannot be made is tried once per request and not
	// at every draw.
	FontPending = false;
	CVexelFontManager* manager = new CVexelFontManager(SceneManager ? SceneManager->getVideoDriver() : 0,
		GUIEnvironment);
	gui::IGUIFont* font = manager->getFont(PendingFont.c_str());
	manager->drop();
	if (font && font != FontObject)
		setFontObject(font);
}

} // namespace prismora
