#include "scripting/CScriptNodeRegistry.h"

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

bool CScriptNodeRegistry::isCurrent(const scene::ISceneNode* node, u64 serial) const
{
	if (!node || !serial)
		return false;
	std::unordered_map<const scene::ISceneNode*, u64>::const_iterator it = Entries.find(node);
	return it != Entries.end() && it->second == serial;
}

void CScriptNodeRegistry::sweep()
{
	for (std::unordered_map<const scene::ISceneNode*, u64>::iterator it = Entries.begin(); it != Entries.end();)
	{
		if (it->first->getReferenceCount() > 1)
		{
			++it;
			continue;
		}
		const scene::ISceneNode* node = it->first;
		it = Entries.erase(it);
		node->drop();
	}
}

void CScriptNodeRegistry::clear()
{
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

} // namespace prismora
