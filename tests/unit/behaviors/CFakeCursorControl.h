#ifndef PRISMORA_TEST_C_FAKE_CURSOR_CONTROL_H
#define PRISMORA_TEST_C_FAKE_CURSOR_CONTROL_H

#include <irrlicht.h>

#include <vector>

namespace prismora
{
namespace test
{

//! A cursor over a window of a given size that records every setPosition call.
/** Like the device's cursor it lives on whole pixels: a relative position lands on the nearest pixel
and reads back as that pixel divided by the window size. moveTo is the user moving the mouse and is not
recorded. */
class CFakeCursorControl : public irr::gui::ICursorControl
{
public:
	explicit CFakeCursorControl(irr::u32 width = 800, irr::u32 height = 600)
		: Width(width), Height(height), Visible(true)
	{
		moveTo(0.5f, 0.5f);
	}

	void setVisible(bool visible) override { Visible = visible; }
	bool isVisible() const override { return Visible; }
	void setPosition(const irr::core::position2d<irr::f32>& pos) override { setPosition(pos.X, pos.Y); }
	void setPosition(irr::f32 x, irr::f32 y) override
	{
		SetCalls.push_back(irr::core::position2df(x, y));
		moveTo(x, y);
	}
	void setPosition(const irr::core::position2d<irr::s32>& pos) override { setPosition(pos.X, pos.Y); }
	void setPosition(irr::s32 x, irr::s32 y) override
	{
		SetCalls.push_back(irr::core::position2df(static_cast<irr::f32>(x) / Width, static_cast<irr::f32>(y) / Height));
		Pixel.X = x;
		Pixel.Y = y;
	}
	const irr::core::position2d<irr::s32>& getPosition() override { return Pixel; }
	irr::core::position2d<irr::f32> getRelativePosition() override
	{
		return irr::core::position2df(static_cast<irr::f32>(Pixel.X) / Width, static_cast<irr::f32>(Pixel.Y) / Height);
	}
	void setReferenceRect(irr::core::rect<irr::s32>* rect = 0) override {}

	//! The user moves the mouse to a relative position.
	void moveTo(irr::f32 x, irr::f32 y)
	{
		Pixel.X = static_cast<irr::s32>(x * Width + 0.5f);
		Pixel.Y = static_cast<irr::s32>(y * Height + 0.5f);
	}

	irr::u32 Width;
	irr::u32 Height;
	bool Visible;
	irr::core::position2d<irr::s32> Pixel;
	//! Every position the program put the cursor to, relative.
	std::vector<irr::core::position2df> SetCalls;
};

} // namespace test
} // namespace prismora

#endif
