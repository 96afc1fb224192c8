#ifndef PRISMORA_C_SCRIPT_NODE_REGISTRY_H
#define PRISMORA_C_SCRIPT_NODE_REGISTRY_H

#include <irrlicht.h>

#include <unordered_map>

namespace prismora
{

//! The nodes script handles refer to, so that a handle is never followed once its node is gone.
/** Every node a handle was made for is grabbed here and given a serial number that the handle carries.
While the registry holds it, the node's address cannot be taken by another node; once nothing but the
registry holds it (it was removed from its scene), sweep() lets it go and forgets its serial, and a
later node at the same address gets a new one, so old handles stay rejected.

A node a script removed is retired at once: its handles, and any made for it later, are rejected even
while it still waits in the scene (removal inside drawing is deferred to the end of the frame). */
class CScriptNodeRegistry
{
public:
	CScriptNodeRegistry();
	~CScriptNodeRegistry();
	CScriptNodeRegistry(const CScriptNodeRegistry&) = delete;
	CScriptNodeRegistry& operator=(const CScriptNodeRegistry&) = delete;

	//! The serial a new handle for the node carries (the node is grabbed on first use). 0 for no node
	//! and for a retired one.
	irr::u64 enter(irr::scene::ISceneNode* node);
	//! Rejects every handle of the node and of its descendants from now on (they are grabbed until
	//! nobody else holds them).
	void retire(irr::scene::ISceneNode* node);
	//! Whether a handle made with that serial still refers to this live node.
	bool isCurrent(const irr::scene::ISceneNode* node, irr::u64 serial) const;
	//! Lets go of the nodes nobody else holds any more.
	void sweep();
	//! Lets go of every node (before the scenes go away).
	void clear();
	irr::u32 size() const { return static_cast<irr::u32>(Entries.size()); }

private:
	std::unordered_map<const irr::scene::ISceneNode*, irr::u64> Entries;
	irr::u64 NextSerial;
};

//! Whether the node is the scene's root or lies below it.
bool isNodeInScene(const irr::scene::ISceneNode* node, const irr::scene::ISceneManager* sceneManager);

//! How a node handle reads as text: [node fmsh "door" id 7] (type code, name, id), and [node (invalid)]
//! for a handle that is refused. Never the node's address.
irr::core::stringc describeNodeHandle(const irr::scene::ISceneNode* node);

} // namespace prismora

#endif
