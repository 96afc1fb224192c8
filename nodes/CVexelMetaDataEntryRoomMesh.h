#ifndef PRISMORA_C_VEXEL_META_DATA_ENTRY_ROOM_MESH_H
#define PRISMORA_C_VEXEL_META_DATA_ENTRY_ROOM_MESH_H

#include "nodes/IVexelMetaDataEntry.h"

#include <irrlicht.h>

namespace prismora
{

//! How the authoring tool builds a room from tiles: a grid of byte cells, textures and a few parameters.
/** The player reads, copies and writes it back; nothing is drawn or computed from it. */
class CVexelMetaDataEntryRoomMesh : public IVexelMetaDataEntry
{
public:
	//! Texture slots; slot 0 is never filled by reading.
	static const irr::u32 TEXTURE_COUNT = 21;

	CVexelMetaDataEntryRoomMesh();
	~CVexelMetaDataEntryRoomMesh() override;
	CVexelMetaDataEntryRoomMesh(const CVexelMetaDataEntryRoomMesh&) = delete;
	CVexelMetaDataEntryRoomMesh& operator=(const CVexelMetaDataEntryRoomMesh&) = delete;

	// IVexelMetaDataEntry
	irr::s32 getType() const override;
	void writeEntry(CVexelSerializer* writer) const override;
	void readEntry(CVexelDeserializer* reader) override;
	IVexelMetaDataEntry* createCopy() const override;

	//! Does nothing unless both are positive and differ from the current size; otherwise replaces the
	//! grid with one of width x height zero bytes. Returns whether the grid now has that size (false
	//! also for more than 2^32 - 1 cells, which no document can hold, or when the memory could not be
	//! had; the old grid stays then).
	bool setGridSize(irr::s32 width, irr::s32 height);
	irr::s32 getGridWidth() const { return GridWidth; }
	irr::s32 getGridHeight() const { return GridHeight; }
	//! GridWidth x GridHeight bytes, cell (x, y) at y x GridWidth + x; 0 without a grid.
	irr::u8* getGrid() { return Grid; }
	const irr::u8* getGrid() const { return Grid; }
	//! 0 outside the grid.
	irr::u8 getCell(irr::s32 x, irr::s32 y) const;
	//! Ignored outside the grid.
	void setCell(irr::s32 x, irr::s32 y, irr::u8 value);

	//! 0 for an empty slot or a slot past the end. Not grabbed.
	irr::video::ITexture* getTexture(irr::u32 slot) const;
	//! Holds texture (0 empties the slot) and drops the one it replaces; a slot past the end is ignored.
	void setTexture(irr::u32 slot, irr::video::ITexture* texture);
	irr::video::ITexture* getExtraTexture() const { return ExtraTexture; }
	//! Holds texture and drops the one it replaces.
	void setExtraTexture(irr::video::ITexture* texture);

	irr::s32 getRoomMode() const { return RoomMode; }
	//! Only 0, 1 and 2 are modes; any other value keeps the current one.
	void setRoomMode(irr::s32 mode);
	irr::f32 getRoomScale() const { return RoomScale; }
	void setRoomScale(irr::f32 scale) { RoomScale = scale; }
	const irr::core::vector3df& getRoomOffset() const { return RoomOffset; }
	void setRoomOffset(const irr::core::vector3df& offset) { RoomOffset = offset; }

private:
	static void replaceTexture(irr::video::ITexture*& slot, irr::video::ITexture* texture);
	static void writeTexture(CVexelSerializer* writer, const irr::video::ITexture* texture);
	bool isInGrid(irr::s32 x, irr::s32 y) const;

	irr::s32 GridWidth;
	irr::s32 GridHeight;
	irr::u8* Grid;
	irr::video::ITexture* Textures[TEXTURE_COUNT];
	irr::s32 RoomMode;
	irr::video::ITexture* ExtraTexture;
	irr::f32 RoomScale;
	irr::core::vector3df RoomOffset;
};

} // namespace prismora

#endif
