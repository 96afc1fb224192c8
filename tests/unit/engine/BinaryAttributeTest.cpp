/*
 * Builds the same binary attribute through CBinaryAttribute and through Irrlicht's own calls, for
 * sizes from 0 to 4096 bytes, and compares the two as text after adding and again after replacing
 * the bytes.
 */
#include "TestSupport.h"

#include "engine/CBinaryAttribute.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

// The fast way must leave exactly what Irrlicht's own binary attribute holds, so readers cannot tell.
TEST(BinaryAttributeTest, HoldsWhatIrrlichtsOwnBinaryAttributeHolds)
{
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	std::mt19937 random(3);
	for (u32 size : { 0u, 1u, 2u, 17u, 255u, 4096u })
	{
		std::vector<u8> bytes(size);
		for (u8& byte : bytes)
			byte = static_cast<u8>(random());
		// Puts the lowest and the highest byte value into each array of two or more bytes,
		// whatever the random numbers were.
		if (size >= 2)
			bytes[0] = 0x00, bytes[1] = 0xff;
		io::IAttributes* ours = device->getFileSystem()->createEmptyAttributes();
		io::IAttributes* stock = device->getFileSystem()->createEmptyAttributes();
		CBinaryAttribute::add(ours, "Data", bytes.data(), size);
		stock->addBinary("Data", bytes.data(), static_cast<s32>(size));
		EXPECT_EQ(io::EAT_BINARY, ours->getAttributeType("Data"));
		EXPECT_EQ(stock->getAttributeAsString("Data"), ours->getAttributeAsString("Data")) << size;
		// The extra element gives data() real storage to point to when size is 0.
		std::vector<u8> back(size + 1, 0xAA);
		ours->getAttributeAsBinaryData("Data", back.data(), static_cast<s32>(size));
		EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), back.begin())) << size;

		// Setting by index replaces the bytes as Irrlicht's setter does.
		std::reverse(bytes.begin(), bytes.end());
		// Each list holds a single attribute, so index 0 is "Data".
		CBinaryAttribute::set(ours, 0, bytes.data(), size);
		stock->setAttribute(0, bytes.data(), static_cast<s32>(size));
		EXPECT_EQ(stock->getAttributeAsString(0), ours->getAttributeAsString(0)) << size;
		ours->drop();
		stock->drop();
	}
	device->drop();
}

} // namespace
