#ifndef PRISMORA_C_FUZZ_JSON_MUTATOR_H
#define PRISMORA_C_FUZZ_JSON_MUTATOR_H

#include "authoring/CSceneJsonContext.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace prismora
{

//! Structure-aware mutation of scene JSON for libFuzzer's custom mutator hooks: an input that parses is
//! changed as a tree (values replaced, members removed, duplicated or renamed, types swapped, subtrees
//! moved) with member names and values from the format's own reference, so that most mutants still get
//! past the compiler's checks and reach what lies behind them. Inputs that do not parse, and now and then
//! one that does, get libFuzzer's byte mutations instead (the parser is fuzzed too).
class CFuzzJsonMutator
{
public:
	//! libFuzzer's own byte mutation (LLVMFuzzerMutate).
	typedef size_t (*PByteMutation)(uint8_t* data, size_t size, size_t maxSize);

	//! words are member names and string values to draw from.
	CFuzzJsonMutator(const std::vector<std::string>& words, PByteMutation byteMutation);

	//! Member names and quoted values of the format reference's tables (CSceneJsonReference), and the
	//! names its headings give node, behavior and action types.
	static std::vector<std::string> collectWords(const std::string& reference);

	//! For LLVMFuzzerCustomMutator.
	size_t mutate(uint8_t* data, size_t size, size_t maxSize, unsigned seed) const;
	//! For LLVMFuzzerCustomCrossOver: a subtree of the first input replaced by one of the second.
	size_t crossOver(const uint8_t* data1, size_t size1, const uint8_t* data2, size_t size2, uint8_t* out,
		size_t maxOutSize, unsigned seed) const;

private:
	typedef std::minstd_rand SRandom;
	//! Where a value sits in the tree.
	struct SPlace
	{
		SceneJson* Value;
		SceneJson* Parent;
		std::string Key;
		size_t Index;
	};

	static bool parse(const uint8_t* data, size_t size, SceneJson& out);
	static size_t store(const SceneJson& json, uint8_t* out, size_t maxSize);
	//! Every place in the tree; false when it nests deeper than the mutator walks.
	static bool collect(SceneJson& value, SceneJson* parent, const std::string& key, size_t index,
		std::vector<SPlace>& places, unsigned depth = 0);
	//! False when the tree is too deep to walk.
	bool mutateOnce(SceneJson& root, SRandom& random) const;
	SceneJson sampleNumber(SRandom& random) const;
	SceneJson sampleString(SRandom& random, const std::vector<SPlace>& places) const;
	SceneJson sampleValue(SRandom& random, const std::vector<SPlace>& places) const;
	const std::string& sampleWord(SRandom& random) const;

	std::vector<std::string> Words;
	PByteMutation ByteMutation;
};

} // namespace prismora

#endif
