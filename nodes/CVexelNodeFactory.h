#ifndef PRISMORA_C_VEXEL_NODE_FACTORY_H
#define PRISMORA_C_VEXEL_NODE_FACTORY_H

#include "nodes/SVexelNodeHeader.h"

#include <irrlicht.h>

namespace prismora
{

class CVexelDeserializer;
class IVexelSerializationSupport;

//! How the node reader uses a record header's position for a node type.
enum E_VEXEL_HEADER_POSITION
{
	//! Given to the constructor.
	VEXEL_POSITION_PASSED,
	//! Applied with setPosition right after creation.
	VEXEL_POSITION_SET_AFTERWARDS,
	//! Not used: the class places itself.
	VEXEL_POSITION_NOT_APPLIED
};

//! A node made by the factory, with the interface that reads its payload.
struct SVexelCreatedNode
{
	irr::scene::ISceneNode* Node;
	IVexelSerializationSupport* Payload;
};

//! The node creation table: type code → constructor. Also what tools enumerate.
class CVexelNodeFactory
{
public:
	typedef SVexelCreatedNode (*CreateFunction)(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
		const SVexelNodeHeader& header, CVexelDeserializer* reader);

	struct SEntry
	{
		irr::u32 Type;
		const irr::c8* ClassName;
		E_VEXEL_HEADER_POSITION Position;
		CreateFunction Create;
	};

	//! The table entry of a type code, or 0 for a code no class of this build handles.
	static const SEntry* find(irr::u32 type);
	//! Number of entries, for enumeration.
	static irr::u32 getEntryCount();
	static const SEntry& getEntry(irr::u32 index);

	//! Creates a node of the header's type under parent (one reference for the caller); Node is 0 for
	//! unknown codes. The header position is applied as the table says; nothing else of the header is.
	static SVexelCreatedNode create(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
		const SVexelNodeHeader& header, CVexelDeserializer* reader);
};

} // namespace prismora

#endif
