/*
 * Implements the metadata list interface for classes that inherit it, on top of a plain array of
 * pointers. Reading appends to the entries already present, whereas copyFrom replaces them and
 * shares the source's entries instead of duplicating them.
 */
#ifndef PRISMORA_C_VEXEL_META_DATA_CONTAINER_H
#define PRISMORA_C_VEXEL_META_DATA_CONTAINER_H

#include "nodes/IVexelMetaDataContainer.h"

#include <irrArray.h>

namespace prismora
{

//! The metadata list of a mesh node: an ordered array of grabbed entries, dropped on destruction.
class CVexelMetaDataContainer : public IVexelMetaDataContainer
{
public:
	CVexelMetaDataContainer() {}
	~CVexelMetaDataContainer() override;
	// A member-wise copy would hold the same pointers without grabbing them, and both destructors
	// would drop them.
	CVexelMetaDataContainer(const CVexelMetaDataContainer&) = delete;
	CVexelMetaDataContainer& operator=(const CVexelMetaDataContainer&) = delete;

	irr::s32 getEntryCount() const override;
	IVexelMetaDataEntry* getEntry(irr::s32 index) const override;
	void addEntry(IVexelMetaDataEntry* entry) override;
	void removeEntry(IVexelMetaDataEntry* entry) override;
	IVexelMetaDataEntry* createEntry(irr::s32 type) const override;
	void writeMetaData(CVexelSerializer* writer) const override;
	void readMetaData(CVexelDeserializer* reader) override;
	void copyFrom(const IVexelMetaDataContainer* source) override;

private:
	void clearEntries();

	irr::core::array<IVexelMetaDataEntry*> Entries;
};

} // namespace prismora

#endif
