#include "authoring/CSceneJsonProperties.h"

#include "authoring/CSceneJsonAttributes.h"
#include "nodes/CVexelNodeAttributes.h"
#include "platform/CFileKind.h"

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

//! True for an enumeration whose literals are names taken from the scene (empty, "" or "<select>" among
//! them, or not holding the current value), as CSceneJsonAttributes reads them.
bool isOpenList(io::IAttributes* set, s32 index)
{
	core::array<core::stringc> literals;
	set->getAttributeEnumerationLiteralsOfEnumeration(index, literals);
	bool open = literals.empty();
	bool holdsCurrent = false;
	const core::stringc current = set->getAttributeAsEnumeration(index);
	for (u32 i = 0; i < literals.size(); ++i)
	{
		open = open || literals[i].size() == 0 || literals[i] == "<select>";
		holdsCurrent = holdsCurrent || literals[i] == current;
	}
	return open || !holdsCurrent;
}

//! Names of nodes and textures the object was given but did not keep: a name of no node in the scene
//! reads back as "" and the action finds nothing in play, which the format itself accepts.
void warnUntaken(const SceneJson& object, const CSceneJsonProperties::SerializeFunction& serialize,
	CSceneJsonContext& context, const std::string& path, const std::set<std::string>& reserved)
{
	io::IAttributes* set = createSet(context);
	io::SAttributeReadWriteOptions options = makeOptions(CSceneJsonProperties::FULL_FLAGS);
	serialize(set, &options);
	for (auto it = object.begin(); it != object.end(); ++it)
	{
		if (reserved.count(it.key()) || !it.value().is_string())
			continue;
		const std::string given = it.value().get<std::string>();
		const s32 index = set->findAttribute(it.key().c_str());
		if (given.empty() || given == "<select>" || index < 0)
			continue;
		const io::E_ATTRIBUTE_TYPE type = set->getAttributeType(index);
		const std::string member = CSceneJsonAttributes::child(path, it.key());
		if (type == io::EAT_TEXTURE)
		{
			// The tools keep any texture name (as a stand-in); the player has only embedded files and files.
			bool embedded = false;
			for (const SVexelEmbeddedFile& file : context.getEmbeddedFiles())
				embedded = embedded || given == file.Name.c_str();
			const std::string onDisk = given[0] == '/' ? given : context.getFolder() + given;
			if (!embedded && CFileKind::getKind(onDisk.c_str()) == CFileKind::EFK_NONE)
				context.warn(member, "texture \"" + given + "\" is not embedded and no file of that name is beside "
					"the JSON: the player will have no texture there");
			continue;
		}
		const std::string kept = set->getAttributeAsString(index).c_str();
		if (kept == given)
			continue;
		if (type == io::EAT_STRING && kept.empty())
		{
			// A mesh is taken only from the meshes the document embeds.
			context.warn(member, it.key() == "Mesh"
				? "mesh \"" + given + "\" is not embedded (embeddedFiles, kind \"skinnedMesh\"): the node shows none"
				: "\"" + given + "\" was not taken (it reads back as \"\")");
			continue;
		}
		if (type != io::EAT_ENUM || !isOpenList(set, index))
			continue;
		scene::ISceneManager* sceneManager = context.getSceneManager();
		scene::ISceneNode* named = sceneManager ? sceneManager->getSceneNodeFromName(given.c_str()) : 0;
		if (named && named->getID() == -1 && set->findAttribute((it.key() + " (id)").c_str()) >= 0)
			context.warn(member, "node \"" + given + "\" has no id (-1) and actions find their nodes by id: "
				"give it an id");
		else
			context.warn(member, "\"" + given + "\" is the name of nothing in this scene: in play nothing is found");
	}
	set->drop();
}

} // namespace

const s32 CSceneJsonProperties::PLAYER_FLAGS = VEXEL_EARWF_DOCUMENT_FIELDS | VEXEL_EARWF_EVERY_FIELD;
const s32 CSceneJsonProperties::FULL_FLAGS =
	VEXEL_EARWF_DOCUMENT_FIELDS | VEXEL_EARWF_FULL_ATTRIBUTES | VEXEL_EARWF_EVERY_FIELD;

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

std::string CSceneJsonProperties::describe(const SerializeFunction& serialize, CSceneJsonContext& context,
	const std::set<std::string>& skip, const std::map<std::string, std::string>& conditions)
{
	std::string table = "| Member | JSON | Values | Only with |\n|---|---|---|---|\n";
	std::set<std::string> seen = skip;
	u32 rows = 0;
	for (const s32 flags : { PLAYER_FLAGS, FULL_FLAGS })
	{
		io::IAttributes* set = createSet(context);
		io::SAttributeReadWriteOptions options = makeOptions(flags);
		serialize(set, &options);
		for (u32 i = 0; i < set->getAttributeCount(); ++i)
		{
			const s32 index = static_cast<s32>(i);
			const std::string name = set->getAttributeName(index);
			const io::E_ATTRIBUTE_TYPE type = set->getAttributeType(index);
			if (seen.count(name) || type == io::EAT_USER_POINTER)
				continue;
			seen.insert(name);
			std::string form = CSceneJsonAttributes::describeType(type);
			std::string values;
			if (type == io::EAT_ENUM)
			{
				core::array<core::stringc> literals;
				set->getAttributeEnumerationLiteralsOfEnumeration(index, literals);
				bool open = literals.empty();
				bool holdsCurrent = false;
				const core::stringc current = set->getAttributeAsEnumeration(index);
				for (u32 k = 0; k < literals.size(); ++k)
				{
					holdsCurrent = holdsCurrent || literals[k] == current;
					open = open || literals[k].size() == 0 || literals[k] == "<select>";
					if (literals[k].size())
						values += (values.empty() ? "" : ", ") + std::string("\"") + literals[k].c_str() + "\"";
				}
				open = open || !holdsCurrent;
				form = open ? "a name" : "one of the values";
				if (open)
					values = "names from the scene" + (values.empty() ? std::string() : " (" + values + ")");
			}
			else if (type == io::EAT_BINARY)
			{
				const std::string text = set->getAttributeAsString(index).c_str();
				// "PMAL" and "VXSM" as hexadecimal text.
				if (text.compare(0, 8, "504d414c") == 0)
					form = "an array of actions, or null for no list";
				else if (text.compare(0, 8, "5658534d") == 0)
					form = "a mesh object, {\"file\": NAME} or null";
			}
			const auto condition = conditions.find(name);
			std::string when;
			if (condition != conditions.end())
				when = condition->second.empty() ? "some states of the scene" : condition->second;
			table += "| " + name + " | " + form + " | " + values + " | " + when + " |\n";
			++rows;
		}
		set->drop();
	}
	return rows ? table : std::string("No members.\n");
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
	std::set<std::string> appliedRecords;
	for (bool firstRound = true;; firstRound = false)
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
			// A record applied in an earlier round is in the object already (and its set): reading its
			// JSON again each round would cost twice per nested level.
			if (reserved.count(it.key()) || appliedRecords.count(it.key()))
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
			// The player set alone first: a stored field the JSON does not name then holds the value the
			// player fields gave, so editing "Image" without its "Stored Image" takes effect. In the first
			// round only: a converted value (a node chosen by name) may undo what a stored field of an
			// earlier round set.
			// The set shows some members only in some state ("Text" once "Draw Text" is true, pixel fields in
			// pixel mode): passes go on while one applies members the one before could not, so such members
			// are taken whatever their order in the JSON.
			io::SAttributeReadWriteOptions plainOptions = makeOptions(0);
			std::set<std::string> plainApplied;
			// Its errors are the player pass's to report, once.
			CSceneJsonContext scratch(context.getDevice(), context.getFolder());
			for (bool more = firstRound; more;)
			{
				io::IAttributes* plain = createSet(context);
				serialize(plain, &plainOptions);
				SceneJson plainMembers = SceneJson::object();
				more = false;
				// Records (action lists, meshes) are stored as they are: they wait for the last pass, so a
				// nested list is read once per level, not once per pass.
				for (auto it = playerMembers.begin(); it != playerMembers.end(); ++it)
				{
					const s32 index = plain->findAttribute(it.key().c_str());
					if (index < 0 || plain->getAttributeType(index) == io::EAT_BINARY)
						continue;
					plainMembers[it.key()] = it.value();
					more = plainApplied.insert(it.key()).second || more;
				}
				SceneJson ignored = SceneJson::object();
				if (more && CSceneJsonAttributes::fromJson(plainMembers, plain, scratch, path, std::set<std::string>(), &ignored))
					deserialize(plain, &plainOptions);
				plain->drop();
			}
			// The earlier passes may have changed values the player set reads back: start from them.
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
		for (auto it = playerMembers.begin(); it != playerMembers.end(); ++it)
		{
			const s32 index = player->findAttribute(it.key().c_str());
			if (index >= 0 && player->getAttributeType(index) == io::EAT_BINARY)
				appliedRecords.insert(it.key());
		}
		for (auto it = fullMembers.begin(); it != fullMembers.end(); ++it)
		{
			const s32 index = full->findAttribute(it.key().c_str());
			if (index >= 0 && full->getAttributeType(index) == io::EAT_BINARY)
				appliedRecords.insert(it.key());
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
		{
			warnUntaken(object, serialize, context, path, reserved);
			return good;
		}
		pendingBefore = pending.size();
	}
}

} // namespace prismora
