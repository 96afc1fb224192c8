// libFuzzer target: the scene JSON compiler (what `prismora-scene compile` runs), structure-aware: inputs
// that parse as JSON are mutated as trees (CFuzzJsonMutator) with names from the format's reference, so
// most get past the checks. A compiled document is read back with the document reader, which must take
// whatever the compiler writes. Side files ("file", "include", "import") are looked up in the folder
// $PRISMORA_FUZZ_SCENE_FILES names, else the one the seeds step fills (fuzz/README.md).
// PRISMORA_FUZZ_PRINT=1 prints whether each input compiled, or the compiler's report.
#include "support/CFuzzDevice.h"
#include "support/CFuzzJsonMutator.h"

#include "authoring/CModelImporter.h"
#include "actions/CPMMemoryReadFile.h"
#include "authoring/CSceneJsonDocument.h"
#include "authoring/CSceneJsonReference.h"
#include "document/CVexelDocument.h"

#include <irrlicht.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace irr;
using namespace prismora;

namespace
{
IrrlichtDevice* device()
{
	return CFuzzDevice::getShared();
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

const CFuzzJsonMutator& mutator()
{
	static const CFuzzJsonMutator shared(CFuzzJsonMutator::collectWords(CSceneJsonReference::generate(device())),
		LLVMFuzzerMutate);
	return shared;
}

std::string sideFileFolder()
{
	const char* chosen = getenv("PRISMORA_FUZZ_SCENE_FILES");
	std::string folder = chosen && chosen[0] ? chosen : PRISMORA_FUZZ_SCENE_FILES_DEFAULT;
	if (!folder.empty() && folder.back() != '/')
		folder += '/';
	return folder;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	mutator();
	return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
	return mutator().mutate(data, size, maxSize, seed);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data1, size_t size1, const uint8_t* data2, size_t size2,
	uint8_t* out, size_t maxOutSize, unsigned int seed)
{
	return mutator().crossOver(data1, size1, data2, size2, out, maxOutSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const std::string folder = sideFileFolder();
	IrrlichtDevice* d = device();
	CSceneJsonContext context(d, folder);
	CModelImporter* importer = new CModelImporter(d);
	context.setImporter(importer);
	SceneJson json;
	std::vector<u8> bytes;
	const bool compiled = CSceneJsonDocument::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json",
							  json, context) &&
		CSceneJsonDocument::compile(json, bytes, context);
	context.setImporter(0);
	importer->drop();
	if (getenv("PRISMORA_FUZZ_PRINT"))
		fprintf(stderr, "%s\n", compiled ? "compiled" : context.getReport().c_str());
	if (compiled)
	{
		CVexelDocument* document = new CVexelDocument(d, 0);
		CPMMemoryReadFile* file = new CPMMemoryReadFile(bytes, "archive");
		document->load(file);
		file->drop();
		document->drop();
	}
	// Textures and meshes registered by one input must not change how the next one compiles.
	d->getVideoDriver()->removeAllTextures();
	d->getSceneManager()->getMeshCache()->clear();
	return 0;
}
