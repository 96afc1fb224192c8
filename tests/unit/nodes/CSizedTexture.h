#ifndef PRISMORA_TEST_C_SIZED_TEXTURE_H
#define PRISMORA_TEST_C_SIZED_TEXTURE_H

#include <irrlicht.h>

namespace prismora
{
namespace test
{

//! A texture of a given size; the null driver's own textures all report a size of zero.
class CSizedTexture : public irr::video::ITexture
{
public:
	explicit CSizedTexture(const irr::core::dimension2d<irr::u32>& size) : ITexture("sized"), Size(size) {}
	void* lock(irr::video::E_TEXTURE_LOCK_MODE mode = irr::video::ETLM_READ_WRITE, irr::u32 mipmapLevel = 0) override
	{
		return 0;
	}
	void unlock() override {}
	const irr::core::dimension2d<irr::u32>& getOriginalSize() const override { return Size; }
	const irr::core::dimension2d<irr::u32>& getSize() const override { return Size; }
	irr::video::E_DRIVER_TYPE getDriverType() const override { return irr::video::EDT_NULL; }
	irr::video::ECOLOR_FORMAT getColorFormat() const override { return irr::video::ECF_A8R8G8B8; }
	irr::u32 getPitch() const override { return Size.Width * 4; }
	void regenerateMipMapLevels(void* mipmapData = 0) override {}

private:
	irr::core::dimension2d<irr::u32> Size;
};

} // namespace test
} // namespace prismora

#endif
