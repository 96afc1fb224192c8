#include "authoring/CSceneJsonConditions.h"

#include "nodes/CVexelNodeAttributes.h"

#include <set>
#include <vector>

using namespace irr;

namespace prismora
{

namespace
{

io::IAttributes* createSet(CSceneJsonContext& context)
{
	return context.getDevice()->getFileSystem()->createEmptyAttributes(context.getDevice()->getVideoDriver());
}

//! One setting tried: a member and the value given to it, and how the reference writes it.
struct SSetting
{
	std::string Member;
	bool IsBool;
	bool Bool;
	std::string Literal;
	std::string Text;
};

std::set<std::string> namesOf(io::IAttributes* set)
{
	std::set<std::string> names;
	for (u32 i = 0; i < set->getAttributeCount(); ++i)
		names.insert(set->getAttributeName(static_cast<s32>(i)));
	return names;
}

//! The settings a set offers: each boolean the other way round, each other literal of a closed list.
void addSettings(io::IAttributes* set, const std::set<std::string>& only, std::vector<SSetting>& out)
{
	for (u32 i = 0; i < set->getAttributeCount(); ++i)
	{
		const s32 index = static_cast<s32>(i);
		const std::string name = set->getAttributeName(index);
		if (!only.count(name))
			continue;
		if (set->getAttributeType(index) == io::EAT_BOOL)
		{
			const bool value = !set->getAttributeAsBool(index);
			out.push_back({ name, true, value, std::string(), "\"" + name + "\": " + (value ? "true" : "false") });
			continue;
		}
		if (set->getAttributeType(index) != io::EAT_ENUM)
			continue;
		core::array<core::stringc> literals;
		set->getAttributeEnumerationLiteralsOfEnumeration(index, literals);
		const std::string current = set->getAttributeAsEnumeration(index);
		bool open = literals.empty();
		for (u32 k = 0; k < literals.size(); ++k)
			open = open || literals[k].size() == 0 || literals[k] == "<select>";
		for (u32 k = 0; !open && k < literals.size(); ++k)
			if (current != literals[k].c_str())
				out.push_back({ name, false, false, literals[k].c_str(), "\"" + name + "\": \"" + literals[k].c_str() + "\"" });
	}
}

void apply(io::IAttributes* set, const SSetting& setting)
{
	const s32 index = set->findAttribute(setting.Member.c_str());
	if (index < 0)
		return;
	if (setting.IsBool)
		set->setAttribute(index, setting.Bool);
	else
		set->setAttribute(index, setting.Literal.c_str());
}

//! The player set's names after the settings are applied in order to a new object; the set itself when
//! wanted (the caller drops it).
std::set<std::string> namesAfter(const CSceneJsonConditions::MakeFunction& make, CSceneJsonContext& context,
	const std::vector<const SSetting*>& settings, io::IAttributes** keep)
{
	const CSceneJsonConditions::SObject object = make();
	io::SAttributeReadWriteOptions options;
	options.Flags = 0;
	for (const SSetting* setting : settings)
	{
		io::IAttributes* set = createSet(context);
		object.Serialize(set, &options);
		apply(set, *setting);
		object.Deserialize(set, &options);
		set->drop();
	}
	io::IAttributes* set = createSet(context);
	object.Serialize(set, &options);
	const std::set<std::string> names = namesOf(set);
	if (keep)
		*keep = set;
	else
		set->drop();
	object.Release();
	return names;
}

} // namespace

std::map<std::string, std::string> CSceneJsonConditions::find(const MakeFunction& make, CSceneJsonContext& context)
{
	std::map<std::string, std::string> conditions;
	io::IAttributes* base = 0;
	const std::set<std::string> shown = namesAfter(make, context, std::vector<const SSetting*>(), &base);
	// The members of some state: those the set with every state's fields has besides.
	std::set<std::string> hidden;
	{
		const SObject object = make();
		io::SAttributeReadWriteOptions options;
		options.Flags = VEXEL_EARWF_EVERY_FIELD;
		io::IAttributes* every = createSet(context);
		object.Serialize(every, &options);
		for (const std::string& name : namesOf(every))
			if (!shown.count(name))
				hidden.insert(name);
		every->drop();
		object.Release();
	}
	if (hidden.empty())
	{
		base->drop();
		return conditions;
	}
	std::vector<SSetting> first;
	addSettings(base, shown, first);
	// Each switch with the value a new object has: a member shown under some of its values and not
	// others exists under those.
	std::map<std::string, std::vector<std::pair<std::string, std::set<std::string>>>> bySwitch;
	for (u32 i = 0; i < base->getAttributeCount(); ++i)
	{
		const s32 index = static_cast<s32>(i);
		const std::string name = base->getAttributeName(index);
		if (base->getAttributeType(index) == io::EAT_BOOL)
			bySwitch[name].push_back({ base->getAttributeAsBool(index) ? "true" : "false", shown });
		else if (base->getAttributeType(index) == io::EAT_ENUM)
			bySwitch[name].push_back({ "\"" + std::string(base->getAttributeAsEnumeration(index)) + "\"", shown });
	}
	base->drop();
	for (const SSetting& setting : first)
	{
		io::IAttributes* after = 0;
		const std::set<std::string> names = namesAfter(make, context, { &setting }, &after);
		bySwitch[setting.Member].push_back({ setting.IsBool ? (setting.Bool ? "true" : "false") : "\"" + setting.Literal + "\"", names });
		// What this one reveals, tried on top of it, for members no single value shows.
		std::set<std::string> revealed;
		for (const std::string& name : names)
			if (!shown.count(name))
				revealed.insert(name);
		std::vector<SSetting> second;
		addSettings(after, revealed, second);
		after->drop();
		for (const SSetting& next : second)
			for (const std::string& name : namesAfter(make, context, { &setting, &next }, 0))
				if (hidden.count(name) && !names.count(name) && !conditions.count(name))
					conditions[name] = setting.Text + " and " + next.Text;
	}
	for (const auto& entry : bySwitch)
	{
		if (entry.second.size() < 2)
			continue;
		std::set<std::string> every = hidden;
		every.insert(shown.begin(), shown.end());
		for (const std::string& name : every)
		{
			if (name == entry.first)
				continue;
			std::string when;
			size_t present = 0;
			for (const auto& value : entry.second)
				if (value.second.count(name))
				{
					when += (when.empty() ? "" : " or ") + value.first;
					++present;
				}
			// Shown under some of the switch's values only: that is its condition (the first switch found
			// stands; a two-switch condition found above gives way to a one-switch one).
			const auto known = conditions.find(name);
			if (present > 0 && present < entry.second.size() &&
				(known == conditions.end() || known->second.find(" and ") != std::string::npos))
				conditions[name] = "\"" + entry.first + "\": " + when;
		}
	}
	for (const std::string& name : hidden)
		if (!conditions.count(name))
			conditions[name] = "";
	return conditions;
}

} // namespace prismora
