/*
 * Mutates JSON inputs as trees and falls back to the byte mutator it was given when a tree can't
 * be used. An input is parsed, its values are listed with their parents, one to four random edits
 * are made with sampled words, numbers, strings and subtrees, and the result is dumped back into
 * the buffer. The list holds pointers into the tree, so it is rebuilt for each edit. Nesting is
 * checked before each edit and again before dumping. Crossover grafts a value of one input into
 * another and gives up with 0 instead of falling back.
 */
#include "CFuzzJsonMutator.h"

#include <cstring>
#include <limits>
#include <set>
#include <sstream>

namespace prismora
{

namespace
{
// Mutations applied to one tree at most.
const unsigned MAX_STEPS = 4;
// Longest string a mutation makes.
const size_t LONG_STRING = 4096;
// Deepest nesting the mutator walks (and its own dump recursion would take); deeper inputs get byte
// mutations only, which reach the compiler's own handling of them.
const unsigned MAX_WALK_DEPTH = 200;

std::string trim(const std::string& text)
{
	const size_t first = text.find_first_not_of(' ');
	const size_t last = text.find_last_not_of(' ');
	return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}
} // namespace

CFuzzJsonMutator::CFuzzJsonMutator(const std::vector<std::string>& words, PByteMutation byteMutation)
	: Words(words), ByteMutation(byteMutation)
{
	// sampleWord() takes a remainder by the list's size, so the list must never be empty.
	if (Words.empty())
		Words.push_back("name");
}

// Returns the words sorted and without duplicates, so the same reference text gives the same list
// and a seed picks the same word from it.
std::vector<std::string> CFuzzJsonMutator::collectWords(const std::string& reference)
{
	std::set<std::string> words;
	std::istringstream lines(reference);
	std::string line;
	while (std::getline(lines, line))
	{
		if (line.compare(0, 4, "### ") == 0)
		{
			// In "### box (node)" the " (" is at 7, so three characters from 4 give "box"; without
			// a bracket the rest of the line is the word.
			const size_t end = line.find(" (");
			words.insert(line.substr(4, end == std::string::npos ? std::string::npos : end - 4));
			continue;
		}
		if (line.compare(0, 2, "| ") != 0 || line.compare(0, 4, "|---") == 0)
			continue;
		// First cell: member names ("position, rotation, scale").
		const size_t cellEnd = line.find(" |", 2);
		std::istringstream names(line.substr(2, cellEnd == std::string::npos ? std::string::npos : cellEnd - 2));
		for (std::string name; std::getline(names, name, ',');)
			if (!trim(name).empty() && trim(name) != "Member" && trim(name) != "Attribute type")
				words.insert(trim(name));
		// Quoted values anywhere in the row ("off", "box", "4:3").
		for (size_t at = line.find('"'); at != std::string::npos;)
		{
			const size_t end = line.find('"', at + 1);
			if (end == std::string::npos)
				break;
			if (end > at + 1)
				words.insert(line.substr(at + 1, end - at - 1));
			at = line.find('"', end + 1);
		}
	}
	return std::vector<std::string>(words.begin(), words.end());
}

bool CFuzzJsonMutator::parse(const uint8_t* data, size_t size, SceneJson& out)
{
	out = SceneJson::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr,
		false);
	return !out.is_discarded();
}

// Writes nothing when the text is too long, so the caller's buffer still holds the original input.
// 0 is free to mean failure because no JSON text is empty.
size_t CFuzzJsonMutator::store(const SceneJson& json, uint8_t* out, size_t maxSize)
{
	// A string with broken UTF-8 gets replacement characters; the default handler would throw
	// here.
	const std::string text = json.dump(-1, ' ', false, SceneJson::error_handler_t::replace);
	if (text.size() > maxSize)
		return 0;
	memcpy(out, text.data(), text.size());
	return text.size();
}

// Lists a value before its children: {"a": [1, 2]} gives four places, the root, the array, 1 and
// 2. The root has no parent, which edits must check. On false the list is incomplete.
bool CFuzzJsonMutator::collect(SceneJson& value, SceneJson* parent, const std::string& key, size_t index,
	std::vector<SPlace>& places, unsigned depth)
{
	if (depth > MAX_WALK_DEPTH)
		return false;
	places.push_back({ &value, parent, key, index });
	bool walked = true;
	if (value.is_object())
		for (auto it = value.begin(); it != value.end() && walked; ++it)
			walked = collect(it.value(), &value, it.key(), 0, places, depth + 1);
	else if (value.is_array())
		for (size_t i = 0; i < value.size() && walked; ++i)
			walked = collect(value[i], &value, std::string(), i, places, depth + 1);
	return walked;
}

const std::string& CFuzzJsonMutator::sampleWord(SRandom& random) const
{
	return Words[random() % Words.size()];
}

SceneJson CFuzzJsonMutator::sampleNumber(SRandom& random) const
{
	switch (random() % 12)
	{
	case 0: return 0;
	case 1: return -1;
	case 2: return static_cast<int64_t>(random() % 300);
	case 3: return std::numeric_limits<int32_t>::max();
	// One past the 32-bit range: 2147483648 here and -2147483649 below. Widening first keeps the
	// addition itself from overflowing.
	case 4: return static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
	case 5: return static_cast<int64_t>(std::numeric_limits<int32_t>::min()) - 1;
	case 6: return std::numeric_limits<uint64_t>::max();
	case 7: return std::numeric_limits<int64_t>::min();
	case 8: return random() % 2 ? 1e300 : -1e300;
	case 9: return 0.5;
	// Signed steps of 1/64, which a double holds exactly; -96 gives -1.5.
	case 10: return static_cast<double>(static_cast<int32_t>(random())) / 64.0;
	default: return static_cast<int64_t>(static_cast<int32_t>(random()));
	}
}

SceneJson CFuzzJsonMutator::sampleString(SRandom& random, const std::vector<SPlace>& places) const
{
	switch (random() % 8)
	{
	case 0: return "";
	case 1:
	{
		static const char* const special[] = { "nan", "inf", "-inf", "#FF00FF00", "#GG", "1e999", "-0", "0x10" };
		return special[random() % (sizeof(special) / sizeof(special[0]))];
	}
	case 2: return std::string(1 + random() % LONG_STRING, static_cast<char>('a' + random() % 26));
	case 3:
	{
		// A string of the input itself: node, path and scene names that match others.
		for (unsigned tries = 0; tries < 8; ++tries)
		{
			const SPlace& place = places[random() % places.size()];
			if (place.Value->is_string())
				return *place.Value;
		}
		return sampleWord(random);
	}
	default: return sampleWord(random);
	}
}

SceneJson CFuzzJsonMutator::sampleValue(SRandom& random, const std::vector<SPlace>& places) const
{
	switch (random() % 9)
	{
	case 0: return nullptr;
	case 1: return random() % 2 == 0;
	case 2: return sampleNumber(random);
	case 3: return sampleString(random, places);
	case 4: return SceneJson::array();
	case 5: return SceneJson::object();
	case 6: return SceneJson::array({ sampleNumber(random), sampleNumber(random), sampleNumber(random) });
	case 7: return SceneJson::object({ { "type", sampleWord(random) } });
	// A copy of a whole subtree, perhaps the root, so one edit can double the tree.
	default: return *places[random() % places.size()].Value;
	}
}

// Returns false, with the tree unchanged, only when it is nested too deep. Some picks change
// nothing, such as deleting the root, and still count as a step.
bool CFuzzJsonMutator::mutateOnce(SceneJson& root, SRandom& random) const
{
	std::vector<SPlace> places;
	if (!collect(root, 0, std::string(), 0, places))
		return false;
	const SPlace& place = places[random() % places.size()];
	SceneJson& value = *place.Value;
	switch (random() % 10)
	{
	case 0:
		// A value of the same kind.
		if (value.is_number())
			value = sampleNumber(random);
		else if (value.is_string())
			value = sampleString(random, places);
		else if (value.is_boolean())
			value = !value.get<bool>();
		else
			value = sampleValue(random, places);
		break;
	case 1:
		// A value of any kind.
		value = sampleValue(random, places);
		break;
	case 2:
		// The erase invalidates the reference value, so it must not be used afterwards.
		if (place.Parent && place.Parent->is_object())
			place.Parent->erase(place.Key);
		else if (place.Parent && place.Parent->is_array())
			place.Parent->erase(place.Index);
		break;
	case 3:
		if (place.Parent && place.Parent->is_array())
		{
			// Copied first because the insert can move or reallocate the array that value lives
			// in. With three elements the position is 0 to 3, where 3 appends.
			const SceneJson copy = value;
			place.Parent->insert(place.Parent->begin() + static_cast<long>(random() % (place.Parent->size() + 1)),
				copy);
		}
		else if (place.Parent && place.Parent->is_object())
		{
			const SceneJson copy = value;
			(*place.Parent)[sampleWord(random)] = copy;
		}
		break;
	case 4:
		// The member under another name, keeping its place among the others.
		if (place.Parent && place.Parent->is_object())
		{
			const std::string name = sampleWord(random);
			// Built anew because a key can't be changed in place. If the new name is already
			// taken, the later member wins: with {"a": 1, "b": 2}, renaming a to b leaves only
			// {"b": 2}.
			SceneJson renamed = SceneJson::object();
			for (auto it = place.Parent->begin(); it != place.Parent->end(); ++it)
				renamed[it.key() == place.Key ? name : it.key()] = it.value();
			*place.Parent = renamed;
		}
		break;
	case 5:
		if (value.is_object())
			value[sampleWord(random)] = sampleValue(random, places);
		else if (value.is_array())
			value.push_back(value.empty() ? sampleValue(random, places) : value[random() % value.size()]);
		else
			value = sampleValue(random, places);
		break;
	case 6:
	{
		// A subtree of the input moved here: nodes, behaviors and actions appear where others stand.
		const SceneJson copy = *places[random() % places.size()].Value;
		// The source also stays where it is and may contain this place: with {"a": 1}, copying the
		// root over the 1 gives {"a": {"a": 1}}, one level deeper.
		value = copy;
		break;
	}
	case 7:
		if (value.is_array() && value.size() > 1)
		{
			const size_t a = random() % value.size();
			const size_t b = random() % value.size();
			std::swap(value[a], value[b]);
		}
		else if (value.is_array() || value.is_object())
			value.clear();
		break;
	case 8:
		if (value.is_number())
		{
			// Near the value: off-by-one and sign changes.
			const double number = value.get<double>();
			static const double deltas[] = { 1, -1, 0.5, -2 };
			// An integer turns into a floating-point number: 10 becomes -10.0 in a quarter of the
			// draws, else 11.0, 9.0, 10.5 or 8.0.
			value = random() % 4 == 0 ? -number : number + deltas[random() % 4];
		}
		else
			value = sampleString(random, places);
		break;
	default:
		if (value.is_object() && !value.empty())
		{
			auto member = value.begin();
			for (size_t skip = random() % value.size(); skip > 0; --skip)
				++member;
			value.erase(member.key());
		}
		else
			value = sampleValue(random, places);
		break;
	}
	return true;
}

size_t CFuzzJsonMutator::mutate(uint8_t* data, size_t size, size_t maxSize, unsigned seed) const
{
	SRandom random(seed);
	SceneJson json;
	// About one call in ten goes to the byte mutator even for valid JSON, so malformed text can
	// keep turning up.
	if (random() % 10 == 0 || !parse(data, size, json))
		return ByteMutation(data, size, maxSize);
	// The edits touch only json; data keeps the original bytes until store(), so each fallback
	// mutates the input as it came.
	for (unsigned steps = 1 + random() % MAX_STEPS; steps > 0; --steps)
		if (!mutateOnce(json, random))
			return ByteMutation(data, size, maxSize);
	// A moved subtree may have made the tree deeper than dumping it safely allows.
	std::vector<SPlace> places;
	if (!collect(json, 0, std::string(), 0, places))
		return ByteMutation(data, size, maxSize);
	const size_t stored = store(json, data, maxSize);
	return stored ? stored : ByteMutation(data, size, maxSize);
}

size_t CFuzzJsonMutator::crossOver(const uint8_t* data1, size_t size1, const uint8_t* data2, size_t size2,
	uint8_t* out, size_t maxOutSize, unsigned seed) const
{
	SRandom random(seed);
	SceneJson first;
	SceneJson second;
	if (!parse(data1, size1, first) || !parse(data2, size2, second))
		return 0;
	std::vector<SPlace> firstPlaces;
	std::vector<SPlace> secondPlaces;
	if (!collect(first, 0, std::string(), 0, firstPlaces) || !collect(second, 0, std::string(), 0, secondPlaces))
		return 0;
	*firstPlaces[random() % firstPlaces.size()].Value = *secondPlaces[random() % secondPlaces.size()].Value;
	// Two trees within the limit can exceed it together: a subtree 150 levels deep grafted at
	// depth 100 reaches 250, so the result is walked again before dumping.
	std::vector<SPlace> places;
	return collect(first, 0, std::string(), 0, places) ? store(first, out, maxOutSize) : 0;
}

} // namespace prismora
