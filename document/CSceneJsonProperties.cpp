#include "document/CSceneJsonProperties.h"

#include "document/CSceneJsonAttributes.h"
#include "nodes/CVexelNodeAttributes.h"

using namespace irr;

namespace prismora
{

namespace
{
io::IAttributes* createSet(CSceneJsonContext& context)
{
	return context.getDevice()->getFileSystem()->createEmptyAttributes(context.getDevice()->getVideoDriver());
}

io::SAttributeReadWriteOptions makeOptions(s32 flags)
{
	io::SAttributeReadWriteOptions options;
	options.Flags = flags;
	return options;
}

const s32 PLAYER_FLAGS = VEXEL_EARWF_DOCUMENT_FIELDS;
const s32 FULL_FLAGS = VEXEL_EARWF_DOCUMENT_FIELDS | VEXEL_EARWF_FULL_ATTRIBUTES;
} // namespace

void CSceneJsonProperties::toJson(const SerializeFunction& serialize, SceneJson& object, CSceneJsonContext& context,
	const std::string& path, const std::set<std::string>& skip)
{
	io::IAttributes* player = createSet(context);
	io::SAttributeReadWriteOptions options = makeOptions(PLAYER_FLAGS);
	serialize(player, &options);
	CSceneJsonAttributes::toJson(player, object, context, path, skip);
	player->drop();
	io::IAttributes* full = createSet(context);
	options = makeOptions(FULL_FLAGS);
	serialize(full, &options);
	// toJson leaves out names the object holds already: the player set's value stands.
	CSceneJsonAttributes::toJson(full, object, context, path, skip);
	full->drop();
}

bool CSceneJsonProperties::fromJson(const SceneJson& object, const SerializeFunction& serialize,
	const DeserializeFunction& deserialize, CSceneJsonContext& context, const std::string& path,
	const std::set<std::string>& reserved)
{
	if (!object.is_object())
	{
		context.fail(CSceneJsonContext::FAULT_INVALID, path,
			CSceneJsonAttributes::show(object) + " is of the wrong type: expected an object");
		return false;
	}
	io::SAttributeReadWriteOptions playerOptions = makeOptions(PLAYER_FLAGS);
	io::SAttributeReadWriteOptions fullOptions = makeOptions(FULL_FLAGS);
	// Some classes publish an attribute only in some states (pixel positions once the mode is pixels):
	// members the sets lack are tried again after the others are applied, while that makes progress.
	// Likewise enumeration literals their lists lack yet.
	size_t pendingBefore = static_cast<size_t>(-1);
	size_t deferredBefore = static_cast<size_t>(-1);
	bool finalRound = false;
	bool good = true;
	for (;;)
	{
		SceneJson deferred = SceneJson::object();
		SceneJson* defer = finalRound ? 0 : &deferred;
		io::IAttributes* player = createSet(context);
		serialize(player, &playerOptions);
		io::IAttributes* full = createSet(context);
		serialize(full, &fullOptions);
		std::set<std::string> playerNames;
		std::set<std::string> known = reserved;
		for (u32 i = 0; i < player->getAttributeCount(); ++i)
			playerNames.insert(player->getAttributeName(static_cast<s32>(i)));
		for (u32 i = 0; i < full->getAttributeCount(); ++i)
			known.insert(full->getAttributeName(static_cast<s32>(i)));
		SceneJson fullMembers = SceneJson::object();
		SceneJson playerMembers = SceneJson::object();
		SceneJson pending = SceneJson::object();
		for (auto it = object.begin(); it != object.end(); ++it)
		{
			if (reserved.count(it.key()))
				continue;
			if (playerNames.count(it.key()))
				playerMembers[it.key()] = it.value();
			else if (known.count(it.key()))
				fullMembers[it.key()] = it.value();
			else
				pending[it.key()] = it.value();
		}
		const bool last = finalRound || pending.empty() || pending.size() >= pendingBefore;
		if (last)
			for (auto it = pending.begin(); it != pending.end(); ++it)
				playerMembers[it.key()] = it.value(); // reported as unknown
		if (!fullMembers.empty())
		{
			good = CSceneJsonAttributes::fromJson(fullMembers, full, context, path, std::set<std::string>(), defer) && good;
			if (good)
				deserialize(full, &fullOptions);
		}
		if (good)
		{
			// The full pass may have changed values the player set reads back: start from them.
			player->clear();
			serialize(player, &playerOptions);
			// The full set's other names are listed in messages as known fields.
			std::set<std::string> others;
			for (const std::string& name : known)
				if (!playerNames.count(name))
					others.insert(name);
			good = CSceneJsonAttributes::fromJson(playerMembers, player, context, path, others, defer) && good;
			if (good)
				deserialize(player, &playerOptions);
		}
		player->drop();
		full->drop();
		if (!good)
			return false;
		if (!deferred.empty())
		{
			// Once no round takes more of them, a last round reports what is left.
			finalRound = deferred.size() >= deferredBefore;
			deferredBefore = deferred.size();
			pendingBefore = pending.size() < pendingBefore ? pending.size() : pendingBefore;
			continue;
		}
		if (last)
			return good;
		pendingBefore = pending.size();
	}
}

} // namespace prismora
