#ifndef PRISMORA_I_VEXEL_META_DATA_ENTRY_H
#define PRISMORA_I_VEXEL_META_DATA_ENTRY_H

#include <IReferenceCounted.h>
#include <irrTypes.h>

namespace prismora
{

class CVexelDeserializer;
class CVexelSerializer;

//! Type codes of metadata entries, as stored at the start of an entry chunk.
enum E_VEXEL_META_DATA_ENTRY_TYPE
{
	VEXEL_META_DATA_ROOM_MESH = 0
};

//! One typed piece of authoring data attached to a mesh node; the player only carries it.
class IVexelMetaDataEntry : public virtual irr::IReferenceCounted
{
public:
	~IVexelMetaDataEntry() override {}

	//! The entry's type code (E_VEXEL_META_DATA_ENTRY_TYPE).
	virtual irr::s32 getType() const = 0;
	//! Writes the payload, after the type the container has written.
	virtual void writeEntry(CVexelSerializer* writer) const = 0;
	//! Reads the payload; the reader stands right after the type, inside the entry's chunk.
	virtual void readEntry(CVexelDeserializer* reader) = 0;
	//! A new entry with the same content and one reference for the caller.
	virtual IVexelMetaDataEntry* createCopy() const = 0;
};

} // namespace prismora

#endif
