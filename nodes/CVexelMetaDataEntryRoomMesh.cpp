/*
 * Holds the settings of a tiled room: a byte grid, a fixed set of texture slots and a few
 * parameters, with their document form. The grid is owned memory, while textures are shared and
 * held by reference through replaceTexture. writeEntry and readEntry have no field names or
 * offsets to go by, so both must keep exactly the same order of fields. The grid's size precedes
 * its bytes, and a reader that rejects the size stops there with the later fields unchanged.
 */
#include "nodes/CVexelMetaDataEntryRoomMesh.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"

#include <cstdint>
#include <cstring>
#include <new>

using namespace irr;

namespace prismora
{

CVexelMetaDataEntryRoomMesh::CVexelMetaDataEntryRoomMesh()
	: GridWidth(0), GridHeight(0), Grid(0), RoomMode(0), ExtraTexture(0), RoomScale(1.5f), RoomOffset(0, 0, 0)
{
	// The slots must be null before any call to replaceTexture, which drops whatever non-null
	// pointer it finds.
	for (u32 i = 0; i < TEXTURE_COUNT; ++i)
		Textures[i] = 0;
}

CVexelMetaDataEntryRoomMesh::~CVexelMetaDataEntryRoomMesh()
{
	delete[] Grid;
	for (u32 i = 0; i < TEXTURE_COUNT; ++i)
		replaceTexture(Textures[i], 0);
	replaceTexture(ExtraTexture, 0);
}

s32 CVexelMetaDataEntryRoomMesh::getType() const
{
	return VEXEL_META_DATA_ROOM_MESH;
}

bool CVexelMetaDataEntryRoomMesh::setGridSize(s32 width, s32 height)
{
	if (width <= 0 || height <= 0)
		return false;
	// An unchanged size keeps the cells as they are; only a real change of size clears them.
	if (width == GridWidth && height == GridHeight)
		return true;
	// Two positive s32 always multiply within 64 bits. A grid past 32 bits could never be written back.
	const u64 count = static_cast<u64>(width) * static_cast<u64>(height);
	if (count > 0xffffffffull || count > static_cast<u64>(SIZE_MAX))
		return false;
	u8* grid = new (std::nothrow) u8[static_cast<size_t>(count)];
	if (!grid)
		return false;
	memset(grid, 0, static_cast<size_t>(count));
	// The old grid goes only after the new one exists, so a failed allocation leaves pointer and
	// size matching.
	delete[] Grid;
	Grid = grid;
	GridWidth = width;
	GridHeight = height;
	return true;
}

bool CVexelMetaDataEntryRoomMesh::isInGrid(s32 x, s32 y) const
{
	return Grid && x >= 0 && y >= 0 && x < GridWidth && y < GridHeight;
}

u8 CVexelMetaDataEntryRoomMesh::getCell(s32 x, s32 y) const
{
	if (!isInGrid(x, y))
		return 0;
	// Rows follow each other: with a width of 4, cell (1, 2) is byte 2 x 4 + 1 = 9.
	return Grid[static_cast<size_t>(y) * static_cast<size_t>(GridWidth) + static_cast<size_t>(x)];
}

void CVexelMetaDataEntryRoomMesh::setCell(s32 x, s32 y, u8 value)
{
	if (isInGrid(x, y))
		Grid[static_cast<size_t>(y) * static_cast<size_t>(GridWidth) + static_cast<size_t>(x)] = value;
}

video::ITexture* CVexelMetaDataEntryRoomMesh::getTexture(u32 slot) const
{
	return slot < TEXTURE_COUNT ? Textures[slot] : 0;
}

void CVexelMetaDataEntryRoomMesh::setTexture(u32 slot, video::ITexture* texture)
{
	if (slot < TEXTURE_COUNT)
		replaceTexture(Textures[slot], texture);
}

void CVexelMetaDataEntryRoomMesh::setExtraTexture(video::ITexture* texture)
{
	replaceTexture(ExtraTexture, texture);
}

void CVexelMetaDataEntryRoomMesh::setRoomMode(s32 mode)
{
	if (mode >= 0 && mode <= 2)
		RoomMode = mode;
}

void CVexelMetaDataEntryRoomMesh::replaceTexture(video::ITexture*& slot, video::ITexture* texture)
{
	if (slot == texture)
		return;
	// The new texture gets its reference before the old one loses its own, so the slot never takes
	// over a texture that the drop has just freed.
	if (texture)
		texture->grab();
	if (slot)
		slot->drop();
	slot = texture;
}

void CVexelMetaDataEntryRoomMesh::writeTexture(CVexelSerializer* writer, const video::ITexture* texture)
{
	// An empty slot still writes a string, because the reader takes a fixed number of them and
	// would otherwise lose its place.
	if (texture)
		writer->writeString(core::stringc(texture->getName().getPath()));
	else
		writer->writeString("");
}

void CVexelMetaDataEntryRoomMesh::writeEntry(CVexelSerializer* writer) const
{
	if (!writer)
		return;
	writer->writeInt(0); // reserved
	const bool hasGrid = Grid && GridWidth > 0 && GridHeight > 0;
	// Without a grid both sizes are written as 0, which tells readEntry that no cell bytes follow.
	writer->writeInt(hasGrid ? GridWidth : 0);
	writer->writeInt(hasGrid ? GridHeight : 0);
	if (hasGrid)
		writer->writeBytes(Grid, static_cast<u32>(static_cast<u64>(GridWidth) * static_cast<u64>(GridHeight)));
	for (u32 i = 0; i < TEXTURE_COUNT; ++i)
		writeTexture(writer, Textures[i]);
	writer->writeInt(RoomMode);
	writeTexture(writer, ExtraTexture);
	writer->writeFloat(RoomScale);
	writer->writeVector3(RoomOffset);
}

void CVexelMetaDataEntryRoomMesh::readEntry(CVexelDeserializer* reader)
{
	if (!reader)
		return;
	reader->readInt(); // reserved
	const s32 width = reader->readInt();
	const s32 height = reader->readInt();
	// A zero or negative size means no cell bytes follow; the current grid is kept and reading
	// goes on with the textures.
	if (width > 0 && height > 0)
	{
		// The size comes from the file: it must fit what the chunk still holds before it sizes anything.
		// A grid that does not fit leaves the rest of the entry unread.
		const s64 count = static_cast<s64>(width) * static_cast<s64>(height);
		// The product is formed in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass both
		// tests.
		if (count > reader->getBytesLeft() || count > static_cast<s64>(0xffffffffu))
			return;
		if (!setGridSize(width, height))
			return;
		reader->readBytes(Grid, static_cast<u32>(count));
	}

	// The string must still be consumed, or each later field would be read from the wrong
	// position.
	reader->readString(); // slot 0 is never filled from the file
	for (u32 i = 1; i < TEXTURE_COUNT; ++i)
		replaceTexture(Textures[i], reader->readTextureReference());
	// Going through the setter means that a stored value outside 0 to 2 leaves the mode as it was.
	setRoomMode(reader->readInt());
	replaceTexture(ExtraTexture, reader->readTextureReference());
	RoomScale = reader->readFloat();
	RoomOffset = reader->readVector3();
}

IVexelMetaDataEntry* CVexelMetaDataEntryRoomMesh::createCopy() const
{
	CVexelMetaDataEntryRoomMesh* copy = new CVexelMetaDataEntryRoomMesh();
	// The cells are duplicated, so the two entries can be edited apart; the textures below are
	// shared, with one more reference each.
	if (Grid && copy->setGridSize(GridWidth, GridHeight))
		memcpy(copy->Grid, Grid, static_cast<size_t>(GridWidth) * static_cast<size_t>(GridHeight));
	for (u32 i = 1; i < TEXTURE_COUNT; ++i)
		copy->setTexture(i, Textures[i]);
	copy->RoomMode = RoomMode;
	copy->setExtraTexture(ExtraTexture);
	copy->RoomScale = RoomScale;
	copy->RoomOffset = RoomOffset;
	return copy;
}

} // namespace prismora
