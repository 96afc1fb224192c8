#ifndef PRISMORA_GEOMETRY_NODE_FIXTURE_H
#define PRISMORA_GEOMETRY_NODE_FIXTURE_H

#include "CRecordingLogger.h"
#include "TestSupport.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/VexelTags.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace prismora
{
namespace test
{

//! A material renderer that reports transparency (the null driver's built-in ones never do).
class CTransparentRenderer : public irr::video::IMaterialRenderer
{
public:
	bool isTransparent() const override { return true; }
};

//! A null device, its scene manager, and node records written and read through the document code.
class GeometryNodeFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = createNullDevice();
		ASSERT_TRUE(Device);
		Manager = Device->getSceneManager();
	}
	void TearDown() override { Device->drop(); }

	irr::scene::ISceneNode* getRoot() const { return Manager->getRootSceneNode(); }

	//! Writes a node record header with a distinctive id 7, position (1,2,3), rotation (0,90,0), scale 2.
	static void writeHeader(CVexelSerializer& w, irr::u32 type, const char* name = "node")
	{
		w.writeUInt(type);
		w.writeInt(7);
		w.writeString(name);
		w.writeVector3(irr::core::vector3df(1, 2, 3));
		w.writeVector3(irr::core::vector3df(0, 90, 0));
		w.writeVector3(irr::core::vector3df(2, 2, 2));
		w.writeBool(true);
		w.writeInt(1);
	}

	//! Reads a node tree whose root record holds what body writes (child records) into the root.
	//! Checks that the reader ends exactly at the tree's end.
	void readTree(const std::function<void(CVexelSerializer&)>& body)
	{
		const std::vector<irr::u8> bytes = writeBytes([&](CVexelSerializer& w) {
			w.beginChunk(VEXEL_TAG_NODE_TREE);
			w.beginChunk(VEXEL_TAG_NODE);
			writeHeader(w, MAKE_IRR_ID('r', 'o', 'o', 't'), "root");
			body(w);
			w.endChunk();
			w.endChunk();
		});
		irr::io::IReadFile* file = createReadFile(Device, bytes);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		file->drop();
		EXPECT_EQ(reader->readChunkHeader(), VEXEL_TAG_NODE_TREE);
		reader->readNodeTree(getRoot(), Manager);
		EXPECT_EQ(reader->getPosition(), reader->getFileSize());
		reader->drop();
	}

	//! Reads one record (header of type, then a payload chunk with what payload writes) under the root
	//! and returns the node created, or 0.
	irr::scene::ISceneNode* readRecord(irr::u32 type, const std::function<void(CVexelSerializer&)>& payload)
	{
		const irr::u32 before = getRoot()->getChildren().getSize();
		readTree([&](CVexelSerializer& w) {
			w.beginChunk(VEXEL_TAG_NODE);
			writeHeader(w, type);
			w.beginChunk(VEXEL_TAG_NODE_CREATION);
			payload(w);
			w.endChunk();
			w.endChunk();
		});
		if (getRoot()->getChildren().getSize() == before)
			return 0;
		return *getRoot()->getChildren().getLast();
	}

	//! Writes node's record as the document writer does and reads it back under the root.
	irr::scene::ISceneNode* roundTrip(irr::scene::ISceneNode* node)
	{
		const irr::u32 before = getRoot()->getChildren().getSize();
		readTree([&](CVexelSerializer& w) { w.writeNodeRecord(node); });
		if (getRoot()->getChildren().getSize() == before)
			return 0;
		return *getRoot()->getChildren().getLast();
	}

	//! A material type the driver draws in the transparent pass.
	irr::video::E_MATERIAL_TYPE addTransparentMaterial()
	{
		CTransparentRenderer* renderer = new CTransparentRenderer();
		const irr::s32 type = Device->getVideoDriver()->addMaterialRenderer(renderer, "test transparent");
		renderer->drop();
		return static_cast<irr::video::E_MATERIAL_TYPE>(type);
	}

	//! Draws one frame with the null driver; returns the primitives drawn.
	irr::u32 drawFrame()
	{
		irr::video::IVideoDriver* driver = Device->getVideoDriver();
		driver->beginScene();
		Manager->drawAll();
		driver->endScene();
		return driver->getPrimitiveCountDrawn();
	}

	//! A mesh of one buffer per material type, each a quad (two triangles) at a distinct height.
	static irr::scene::SMesh* createMesh(const std::vector<irr::video::E_MATERIAL_TYPE>& types)
	{
		irr::scene::SMesh* mesh = new irr::scene::SMesh();
		for (size_t i = 0; i < types.size(); ++i)
		{
			irr::scene::SMeshBuffer* buffer = new irr::scene::SMeshBuffer();
			const irr::f32 y = static_cast<irr::f32>(i);
			const irr::video::SColor white(255, 255, 255, 255);
			buffer->Vertices.push_back(irr::video::S3DVertex(0, y, 0, 0, 1, 0, white, 0, 0));
			buffer->Vertices.push_back(irr::video::S3DVertex(1, y, 0, 0, 1, 0, white, 1, 0));
			buffer->Vertices.push_back(irr::video::S3DVertex(1, y, 1, 0, 1, 0, white, 1, 1));
			buffer->Vertices.push_back(irr::video::S3DVertex(0, y, 1, 0, 1, 0, white, 0, 1));
			const irr::u16 indices[6] = { 0, 2, 1, 0, 3, 2 };
			for (irr::u32 k = 0; k < 6; ++k)
				buffer->Indices.push_back(indices[k]);
			buffer->Material.MaterialType = types[i];
			buffer->recalculateBoundingBox();
			mesh->addMeshBuffer(buffer);
			buffer->drop();
		}
		mesh->recalculateBoundingBox();
		return mesh;
	}

	irr::IrrlichtDevice* Device = 0;
	irr::scene::ISceneManager* Manager = 0;
};

} // namespace test
} // namespace prismora

#endif
