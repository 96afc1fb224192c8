#ifndef PRISMORA_I_VEXEL_META_DATA_CONTAINER_H
#define PRISMORA_I_VEXEL_META_DATA_CONTAINER_H

#include <irrTypes.h>

namespace prismora
{

class CVexelDeserializer;
class CVexelSerializer;
class IVexelMetaDataEntry;

//! An ordered list of metadata entries (mesh nodes carry one); holds a reference to each entry.
class IVexelMetaDataContainer
{
public:
	virtual ~IVexelMetaDataContainer() {}

	virtual irr::s32 getEntryCount() const = 0;
	//! 0 outside 0 to count - 1. Not grabbed.
	virtual IVexelMetaDataEntry* getEntry(irr::s32 index) const = 0;
	//! Appends entry and grabs it; 0 is ignored.
	virtual void addEntry(IVexelMetaDataEntry* entry) = 0;
	//! Removes the first occurrence of entry and drops it; an entry not in the list is ignored.
	virtual void removeEntry(IVexelMetaDataEntry* entry) = 0;
	//! A new entry of type with one reference for the caller, or 0 for an unknown type.
	virtual IVexelMetaDataEntry* createEntry(irr::s32 type) const = 0;
	//! Writes one entry chunk per entry, in list order; the caller opens and closes the container chunk.
	virtual void writeMetaData(CVexelSerializer* writer) const = 0;
	//! Reads the entry chunks; call right after the container chunk's header. Appends to the list.
	virtual void readMetaData(CVexelDeserializer* reader) = 0;
	//! Replaces the list with source's entries, shared rather than duplicated; 0 is ignored.
	virtual void copyFrom(const IVexelMetaDataContainer* source) = 0;
};

} // namespace prismora

#endif
