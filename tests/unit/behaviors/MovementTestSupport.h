#ifndef PRISMORA_TEST_MOVEMENT_TEST_SUPPORT_H
#define PRISMORA_TEST_MOVEMENT_TEST_SUPPORT_H

#include "TestSupport.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/IVexelSerializationSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <vector>

namespace prismora
{
namespace test
{

//! The payload a behavior writes.
inline std::vector<irr::u8> payloadOf(const IVexelSerializationSupport& behavior)
{
	return writeBytes([&](CVexelSerializer& writer) { behavior.writeData(&writer); });
}

//! A null device with its scene manager, and helpers shared by the movement behavior tests.
class CMovementFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = createNullDevice();
		Manager = Device->getSceneManager();
		Extension = CSceneManagerExtension::get(Manager);
	}
	void TearDown() override { Device->drop(); }

	//! Reads bytes as a payload into behavior; true when the reader ended exactly at the end.
	bool readPayload(const std::vector<irr::u8>& bytes, IVexelSerializationSupport& behavior)
	{
		irr::io::IReadFile* file = createReadFile(Device, bytes);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		file->drop();
		behavior.readData(reader);
		const bool atEnd = reader->getPosition() == reader->getFileSize();
		reader->drop();
		return atEnd;
	}

	//! An empty attribute set that can hold textures; the caller drops it.
	irr::io::IAttributes* createAttributes()
	{
		return Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
	}

	//! Makes the scene's start time what it is (as the first frame drawn would).
	void recordSceneStart(irr::u32 timeMs) { Extension->animateNode(Manager->getRootSceneNode(), timeMs); }

	irr::IrrlichtDevice* Device;
	irr::scene::ISceneManager* Manager;
	CSceneManagerExtension* Extension;
};

inline ::testing::AssertionResult vectorsNear(const irr::core::vector3df& expected, const irr::core::vector3df& actual,
	irr::f32 tolerance = 0.001f)
{
	if (expected.getDistanceFrom(actual) <= tolerance)
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "expected (" << expected.X << ", " << expected.Y << ", " << expected.Z
										 << "), got (" << actual.X << ", " << actual.Y << ", " << actual.Z << ")";
}

} // namespace test
} // namespace prismora

#endif
