/*
 * Keeps script handles from reaching scene nodes that are gone or that a script removed. enter()
 * maps a node's address to a serial, isCurrent() compares a handle with that map, and retire()
 * overwrites the serial with 0, which isCurrent() refuses. Each entry owns one reference to its
 * node, given back by sweep() or clear(). The two free functions test whether a node hangs below a
 * scene's root and turn a node into text.
 */
#include "scripting/CScriptNodeRegistry.h"

#include <cstdio>

using namespace irr;

namespace prismora
{

CScriptNodeRegistry::CScriptNodeRegistry() : NextSerial(1)
{
}

CScriptNodeRegistry::~CScriptNodeRegistry()
{
	clear();
}

u64 CScriptNodeRegistry::enter(scene::ISceneNode* node)
{
	if (!node)
		return 0;
	std::unordered_map<const scene::ISceneNode*, u64>::const_iterator it = Entries.find(node);
	if (it != Entries.end())
		return it->second;
	node->grab();
	const u64 serial = NextSerial++;
	Entries[node] = serial;
	return serial;
}

void CScriptNodeRegistry::retire(scene::ISceneNode* node)
{
	core::array<scene::ISceneNode*> pending;
	if (node)
		pending.push_back(node);
	while (!pending.empty())
	{
		scene::ISceneNode* at = pending.getLast();
		pending.erase(pending.size() - 1);
		std::unordered_map<const scene::ISceneNode*, u64>::iterator it = Entries.find(at);
		if (it != Entries.end())
			it->second = 0;
		else
		{
			// Held like any handle's node, so its address is not reused while it is known as retired.
			at->grab();
			Entries[at] = 0;
		}
		const core::list<scene::ISceneNode*>& children = at->getChildren();
		for (core::list<scene::ISceneNode*>::ConstIterator child = children.begin(); child != children.end(); ++child)
			pending.push_back(*child);
	}
}

bool CScriptNodeRegistry::isCurrent(const scene::ISceneNode* node, u64 serial) const
{
	if (!node || !serial)
		return false;
	// Only the address is looked up and the node is not dereferenced, so a handle's stale pointer
	// may be passed.
	std::unordered_map<const scene::ISceneNode*, u64>::const_iterator it = Entries.find(node);
	return it != Entries.end() && it->second == serial;
}

void CScriptNodeRegistry::sweep()
{
	// Letting go of a node may leave its children held by nobody else: again until nothing goes.
	bool released = true;
	while (released)
	{
		released = false;
		for (std::unordered_map<const scene::ISceneNode*, u64>::iterator it = Entries.begin(); it != Entries.end();)
		{
			// A count of 1 is the registry's own reference. A child held by the registry and its
			// parent has 2 and falls to 1 when the parent is destroyed, perhaps after this loop
			// has passed it.
			if (it->first->getReferenceCount() > 1)
			{
				++it;
				continue;
			}
			const scene::ISceneNode* node = it->first;
			it = Entries.erase(it);
			node->drop();
			released = true;
		}
	}
}

void CScriptNodeRegistry::clear()
{
	// Swapped out first, so Entries is already empty while the drops destroy nodes. NextSerial
	// keeps counting, so serials given before do not match later entries.
	std::unordered_map<const scene::ISceneNode*, u64> entries;
	entries.swap(Entries);
	for (std::unordered_map<const scene::ISceneNode*, u64>::iterator it = entries.begin(); it != entries.end(); ++it)
		it->first->drop();
}

bool isNodeInScene(const scene::ISceneNode* node, const scene::ISceneManager* sceneManager)
{
	if (!node || !sceneManager)
		return false;
	const scene::ISceneNode* root = const_cast<scene::ISceneManager*>(sceneManager)->getRootSceneNode();
	for (const scene::ISceneNode* at = node; at; at = at->getParent())
		if (at == root)
			return true;
	return false;
}

core::stringc describeNodeHandle(const scene::ISceneNode* node)
{
	if (!node)
		return core::stringc("[node (invalid)]");
	// The type as its four letters (as the scene format writes them); a code that is no letters in hex.
	const u32 type = static_cast<u32>(node->getType());
	c8 code[16];
	bool printable = true;
	for (u32 i = 0; i < 4; ++i)
	{
		// Lowest byte first: 0x68736D66 yields 0x66, 0x6D, 0x73, 0x68, which reads fmsh.
		code[i] = static_cast<c8>((type >> (8 * i)) & 0xFF);
		printable = printable && code[i] >= 0x21 && code[i] <= 0x7E;
	}
	code[4] = 0;
	if (!printable)
		snprintf(code, sizeof(code), "0x%08x", type);
	c8 id[16];
	snprintf(id, sizeof(id), "%d", node->getID());
	core::stringc text("[node ");
	text += code;
	text += " \"";
	text += node->getName();
	text += "\" id ";
	text += id;
	text += "]";
	return text;
}

} // namespace prismora
