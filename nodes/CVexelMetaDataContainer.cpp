/*
 * Keeps a list of reference-counted metadata entries and moves it to and from a document. Each
 * pointer in the list holds one reference, taken when it is added and given back when it is
 * removed or the list is cleared. Writing puts each entry in its own chunk behind its type number;
 * reading uses that number to create the matching object, which then reads its own fields.
 */
#include "nodes/CVexelMetaDataContainer.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/VexelTags.h"
#include "nodes/CVexelMetaDataEntryRoomMesh.h"
#include "nodes/IVexelMetaDataEntry.h"

using namespace irr;

namespace prismora
{

CVexelMetaDataContainer::~CVexelMetaDataContainer()
{
	clearEntries();
}

void CVexelMetaDataContainer::clearEntries()
{
	for (u32 i = 0; i < Entries.size(); ++i)
		Entries[i]->drop();
	Entries.clear();
}

s32 CVexelMetaDataContainer::getEntryCount() const
{
	return static_cast<s32>(Entries.size());
}

// The pointer comes back without an extra reference, so a caller that keeps it must grab it.
IVexelMetaDataEntry* CVexelMetaDataContainer::getEntry(s32 index) const
{
	if (index < 0 || index >= getEntryCount())
		return 0;
	return Entries[static_cast<u32>(index)];
}

void CVexelMetaDataContainer::addEntry(IVexelMetaDataEntry* entry)
{
	if (!entry)
		return;
	entry->grab();
	Entries.push_back(entry);
}

void CVexelMetaDataContainer::removeEntry(IVexelMetaDataEntry* entry)
{
	if (!entry)
		return;
	for (u32 i = 0; i < Entries.size(); ++i)
	{
		if (Entries[i] == entry)
		{
			// Only the first match goes: an entry added twice holds two references and needs two
			// removals.
			Entries.erase(i);
			entry->drop();
			return;
		}
	}
}

IVexelMetaDataEntry* CVexelMetaDataContainer::createEntry(s32 type) const
{
	if (type == VEXEL_META_DATA_ROOM_MESH)
		return new CVexelMetaDataEntryRoomMesh();
	return 0;
}

void CVexelMetaDataContainer::writeMetaData(CVexelSerializer* writer) const
{
	if (!writer)
		return;
	for (u32 i = 0; i < Entries.size(); ++i)
	{
		writer->beginChunk(VEXEL_TAG_METADATA_ENTRY);
		writer->writeInt(Entries[i]->getType());
		Entries[i]->writeEntry(writer);
		writer->endChunk();
	}
}

void CVexelMetaDataContainer::readMetaData(CVexelDeserializer* reader)
{
	if (!reader)
		return;
	CVexelChunkLoop loop(reader);
	while (loop.next())
	{
		// An entry chunk too short for its type holds no entry; anything else is not ours to read.
		if (loop.getTag() != VEXEL_TAG_METADATA_ENTRY || reader->getBytesLeft() < 4)
			continue;
		IVexelMetaDataEntry* entry = createEntry(reader->readInt());
		if (!entry)
			continue;
		entry->readEntry(reader);
		addEntry(entry);
		// Creation gave one reference and addEntry took another; this drop leaves the list as the
		// only owner.
		entry->drop();
	}
}

void CVexelMetaDataContainer::copyFrom(const IVexelMetaDataContainer* source)
{
	if (!source || source == this)
		return;
	// Grab the new entries before dropping the old ones: the lists may share entries.
	core::array<IVexelMetaDataEntry*> shared;
	const s32 count = source->getEntryCount();
	for (s32 i = 0; i < count; ++i)
	{
		IVexelMetaDataEntry* entry = source->getEntry(i);
		if (!entry)
			continue;
		entry->grab();
		shared.push_back(entry);
	}
	clearEntries();
	// The pointers are copied along with the references grabbed above, so nothing is grabbed or
	// dropped here.
	Entries = shared;
}

} // namespace prismora
