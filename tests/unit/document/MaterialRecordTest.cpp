/*
 * Checks what readMaterial makes of material records, both those that writeMaterial produces and
 * those put together field by field. A lambda writes the bytes, the fixture opens them, and the
 * reader must stand at the end once the records are read. The hand-made records reach values an
 * ordinary material would not have, such as types and wrap modes outside the enums or names of
 * textures that do not exist. Textures and added renderers are looked up in the driver of the
 * fixture's device, so a test registers them before it reads.
 */
#include "MeshRecordFixture.h"

using namespace irr;
using namespace prismora;
using prismora::test::MeshRecordFixture;

namespace
{

class MaterialRecordTest : public MeshRecordFixture
{
protected:
	//! The level a layer's anisotropic flag turns into on this driver.
	u8 maxAnisotropy() const
	{
		// A level below 1, such as a missing attribute read as 0, counts as 1. A layer with the
		// flag set therefore never expects 0, which is what a layer without the flag gives.
		const s32 level = Device->getVideoDriver()->getDriverAttributes().getAttributeAsInt("MaxAnisotropy");
		return static_cast<u8>(level < 1 ? 1 : level);
	}

	// Reads one record over a copy of start, so a test can preset a field and see whether the
	// reader overwrites it. The end check catches a reader that leaves part of the record unread.
	video::SMaterial readBack(const std::vector<u8>& bytes, const video::SMaterial& start = video::SMaterial())
	{
		video::SMaterial material = start;
		open(bytes)->readMaterial(material);
		EXPECT_TRUE(Reader->isAtEnd());
		return material;
	}
};

//! A material record written field by field, with the type and every layer's wrap as given.
void writeRawMaterial(CVexelSerializer& w, s32 type, s16 wrap, const char* texture = "")
{
	// The order and width of the writes from here on are the record layout. They have to match
	// what readMaterial takes, or all fields after the first difference are read from the wrong
	// bytes.
	w.writeInt(type);
	// Four colours that differ in blue alone, 0xff102030 to 0xff102033.
	for (int i = 0; i < 4; ++i)
		w.writeColor(video::SColor(0xff102030 + i));
	w.writeFloat(12.5f);
	w.writeFloat(0.25f);
	w.writeFloat(0.75f);
	w.writeBool(true); // wireframe
	w.writeBool(false); // Gouraud
	w.writeBool(false); // lighting
	w.writeBool(false); // z writes
	// The depth test as a raw byte; TexturesByName expects the same 3 back in ZBuffer.
	w.writeByte(3);
	w.writeBool(false); // back faces
	w.writeBool(true); // front faces
	w.writeBool(true); // fog
	w.writeBool(true); // normalise
	// A layer is a texture name, three filter flags and one 16-bit wrap mode. The second flag is
	// the trilinear one, which TexturesByName checks to see that the fields after a name are still
	// read in place.
	for (int i = 0; i < 4; ++i)
	{
		w.writeString(texture);
		w.writeBool(false);
		w.writeBool(true);
		w.writeBool(false);
		w.writeS16(wrap);
	}
}

TEST_F(MaterialRecordTest, EveryFieldRoundTrips)
{
	// The textures are registered before reading because the record holds names, and the reader
	// has to find these same objects by them.
	video::ITexture* lightmap = addTexture("#internal_lightmap_0");
	video::ITexture* wall = addTexture("wall.png");
	video::ITexture* floor = addTexture("floor.png");

	// The sixteen colour channels all have different numbers and the flags are the reverse of
	// SMaterial's defaults, so a mixed-up channel or a skipped flag shows.
	video::SMaterial written;
	written.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
	written.AmbientColor = video::SColor(1, 2, 3, 4);
	written.DiffuseColor = video::SColor(5, 6, 7, 8);
	written.EmissiveColor = video::SColor(9, 10, 11, 12);
	written.SpecularColor = video::SColor(13, 14, 15, 16);
	written.Shininess = 20.0f;
	written.MaterialTypeParam = 0.5f;
	written.MaterialTypeParam2 = 0.125f;
	written.Wireframe = true;
	written.GouraudShading = false;
	written.Lighting = false;
	written.ZWriteEnable = false;
	written.ZBuffer = video::ECFN_GREATER;
	written.BackfaceCulling = false;
	written.FrontfaceCulling = true;
	written.FogEnable = true;
	written.NormalizeNormals = true;
	written.Thickness = 3.0f; // not stored: comes back as the default

	// Layer 2 has no texture, which also checks that an empty name does not shift the entry of
	// layer 3.
	video::ITexture* const textures[4] = { lightmap, wall, 0, floor };
	const bool bilinear[4] = { false, true, false, true };
	const bool trilinear[4] = { true, false, false, true };
	// The level itself is not stored, just whether there is one: 16 and 4 both come back as the
	// driver's maximum, 0 as 0.
	const u8 anisotropy[4] = { 16, 0, 4, 0 };
	// U and V differ in all four layers; with equal values the check could not tell which of the
	// two was stored.
	const u8 wrapU[4] = { video::ETC_CLAMP, video::ETC_MIRROR, video::ETC_MIRROR_CLAMP_TO_BORDER, video::ETC_REPEAT };
	const u8 wrapV[4] = { video::ETC_REPEAT, video::ETC_CLAMP, video::ETC_CLAMP, video::ETC_MIRROR };
	for (u32 i = 0; i < 4; ++i)
	{
		written.TextureLayer[i].Texture = textures[i];
		written.TextureLayer[i].BilinearFilter = bilinear[i];
		written.TextureLayer[i].TrilinearFilter = trilinear[i];
		written.TextureLayer[i].AnisotropicFilter = anisotropy[i];
		written.TextureLayer[i].TextureWrapU = wrapU[i];
		written.TextureLayer[i].TextureWrapV = wrapV[i];
	}

	video::SMaterial start;
	// 7 is neither the written 3 nor the default, so the thickness check fails if the reader
	// leaves the field as it found it.
	start.Thickness = 7.0f;
	const video::SMaterial read =
		readBack(test::writeBytes([&](CVexelSerializer& w) { w.writeMaterial(written); }), start);

	EXPECT_EQ(read.MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	EXPECT_EQ(read.AmbientColor, written.AmbientColor);
	EXPECT_EQ(read.DiffuseColor, written.DiffuseColor);
	EXPECT_EQ(read.EmissiveColor, written.EmissiveColor);
	EXPECT_EQ(read.SpecularColor, written.SpecularColor);
	EXPECT_EQ(read.Shininess, 20.0f);
	EXPECT_EQ(read.MaterialTypeParam, 0.5f);
	EXPECT_EQ(read.MaterialTypeParam2, 0.125f);
	EXPECT_TRUE(read.Wireframe);
	EXPECT_FALSE(read.GouraudShading);
	EXPECT_FALSE(read.Lighting);
	EXPECT_FALSE(read.ZWriteEnable);
	EXPECT_EQ(read.ZBuffer, video::ECFN_GREATER);
	EXPECT_FALSE(read.BackfaceCulling);
	EXPECT_TRUE(read.FrontfaceCulling);
	EXPECT_TRUE(read.FogEnable);
	EXPECT_TRUE(read.NormalizeNormals);
	EXPECT_EQ(read.Thickness, video::SMaterial().Thickness);
	for (u32 i = 0; i < 4; ++i)
	{
		SCOPED_TRACE(i);
		const video::SMaterialLayer& layer = read.TextureLayer[i];
		EXPECT_EQ(layer.Texture, textures[i]);
		EXPECT_EQ(layer.BilinearFilter, bilinear[i]);
		EXPECT_EQ(layer.TrilinearFilter, trilinear[i]);
		EXPECT_EQ(layer.AnisotropicFilter, anisotropy[i] ? maxAnisotropy() : 0);
		// One wrap mode is stored: U's, for both directions.
		EXPECT_EQ(layer.TextureWrapU, wrapU[i]);
		EXPECT_EQ(layer.TextureWrapV, wrapU[i]);
	}
}

TEST_F(MaterialRecordTest, UnknownTypesAndWrapModesBecomeDefaults)
{
	struct Case
	{
		s32 Type;
		s16 Wrap;
		video::E_MATERIAL_TYPE ExpectedType;
		u8 ExpectedWrap;
	};
	// The last known type and wrap mode are kept, while one past them, -1 and both extremes fall
	// back to EMT_SOLID and ETC_REPEAT. The type one past the last is unknown here because no
	// renderer was added to this test's device; the next test adds one.
	const Case cases[] = {
		{ video::EMT_SOLID, video::ETC_CLAMP, video::EMT_SOLID, video::ETC_CLAMP },
		{ video::EMT_ONETEXTURE_BLEND, video::ETC_MIRROR_CLAMP_TO_BORDER, video::EMT_ONETEXTURE_BLEND,
			video::ETC_MIRROR_CLAMP_TO_BORDER },
		{ video::EMT_ONETEXTURE_BLEND + 1, video::ETC_MIRROR_CLAMP_TO_BORDER + 1, video::EMT_SOLID, video::ETC_REPEAT },
		{ -1, -1, video::EMT_SOLID, video::ETC_REPEAT },
		{ 0x7fffffff, 0x7fff, video::EMT_SOLID, video::ETC_REPEAT },
		{ static_cast<s32>(0x80000000u), static_cast<s16>(0x8000), video::EMT_SOLID, video::ETC_REPEAT },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Type);
		const video::SMaterial read =
			readBack(test::writeBytes([&](CVexelSerializer& w) { writeRawMaterial(w, c.Type, c.Wrap); }));
		EXPECT_EQ(read.MaterialType, c.ExpectedType);
		// Shininess is stored after the type, so its value shows that an unknown type does not
		// disturb the fields behind it.
		EXPECT_EQ(read.Shininess, 12.5f);
		for (u32 i = 0; i < 4; ++i)
		{
			EXPECT_EQ(read.TextureLayer[i].TextureWrapU, c.ExpectedWrap);
			EXPECT_EQ(read.TextureLayer[i].TextureWrapV, c.ExpectedWrap);
		}
	}
}

TEST_F(MaterialRecordTest, TypeOfARendererTheDriverAddedIsKept)
{
	video::IMaterialRenderer* renderer = new video::IMaterialRenderer();
	const s32 type = Device->getVideoDriver()->addMaterialRenderer(renderer, "custom");
	// The driver holds its own reference by now, so the local one can go.
	renderer->drop();
	// The number has to lie past the built-in types, otherwise the test would prove nothing, as
	// those are kept anyway. A failed registration, which gives -1, stops here too.
	ASSERT_GT(type, video::EMT_ONETEXTURE_BLEND);
	const video::SMaterial read =
		readBack(test::writeBytes([&](CVexelSerializer& w) { writeRawMaterial(w, type, 0); }));
	EXPECT_EQ(read.MaterialType, type);
}

TEST_F(MaterialRecordTest, TexturesByName)
{
	// Counted before "shared.png" is added, which is the one extra texture the last check allows.
	const u32 texturesBefore = Device->getVideoDriver()->getTextureCount();
	video::ITexture* shared = addTexture("shared.png");
	struct Case
	{
		const char* Name;
		video::ITexture* Expected;
	};
	// Empty and unknown names leave the layer without a texture; the material keeps its other fields.
	const Case cases[] = { { "", 0 }, { "missing-texture.png", 0 }, { "shared.png", shared } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// Two records back to back with different types: the second comes out right only if the
		// first took exactly its own bytes, also when its texture was not found.
		const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
			writeRawMaterial(w, video::EMT_LIGHTMAP, video::ETC_CLAMP, c.Name);
			writeRawMaterial(w, video::EMT_SOLID, video::ETC_CLAMP, c.Name);
		});
		CVexelDeserializer* reader = open(bytes);
		video::SMaterial first;
		video::SMaterial second;
		reader->readMaterial(first);
		reader->readMaterial(second);
		for (u32 i = 0; i < 4; ++i)
		{
			EXPECT_EQ(first.TextureLayer[i].Texture, c.Expected);
			EXPECT_EQ(second.TextureLayer[i].Texture, c.Expected);
			EXPECT_TRUE(first.TextureLayer[i].TrilinearFilter);
		}
		EXPECT_EQ(first.MaterialType, video::EMT_LIGHTMAP);
		EXPECT_EQ(first.Shininess, 12.5f);
		EXPECT_EQ(first.ZBuffer, 3);
		EXPECT_TRUE(first.FogEnable);
		EXPECT_EQ(second.MaterialType, video::EMT_SOLID);
		EXPECT_TRUE(reader->isAtEnd());
	}
	// Nothing was loaded or added while reading.
	EXPECT_EQ(Device->getVideoDriver()->getTextureCount(), texturesBefore + 1);
}

} // namespace
