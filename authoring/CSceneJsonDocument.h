#ifndef PRISMORA_C_SCENE_JSON_DOCUMENT_H
#define PRISMORA_C_SCENE_JSON_DOCUMENT_H

#include "authoring/CSceneJsonContext.h"

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

class CVexelDocument;
class CVexelScene;

//! Whole documents in the text scene format, and the entry points the tools use.
/** A document is an object: "format", "settings", "script" (a string, or {"file": NAME} beside the JSON),
"startScene", "embeddedFiles" ([{"kind", "name", "file"}], the bytes in files beside the JSON) and
"scenes" (objects with "kind" "3d" or "panorama", "name", "background", the kind's own records, "root",
"ambientLight" and "nodes"). A part is a JSON file holding {"nodes": [...]} or {"scenes": [...]} (and the
"embeddedFiles" its nodes use): a node or scene list entry {"include": "part.json"} stands for its
content, and compile accepts a part as a document of its own. */
class CSceneJsonDocument
{
public:
	//! The format name written as "format".
	static const char* const FORMAT;
	//! Deepest nesting of arrays and objects parse takes. The deepest document the reader reads (256 node
	//! levels, lists 64 deep inside) nests about 700; text nested far deeper would overflow the stack of
	//! the walks over the value (a message quoting it among them).
	static const irr::u32 MAX_NESTING = 1024;

	//! The JSON of a document's bytes. The device's scene manager gets the parameter that keeps texture
	//! names (CTextureLoader::KEEP_NAMES_PARAMETER). Embedded files and large meshes become side files of
	//! the context; false (with the context's error) when the bytes are not a readable document.
	static bool decompile(const std::vector<irr::u8>& documentBytes, SceneJson& out, CSceneJsonContext& context);
	//! The bytes of the document a JSON document (or part) describes, embedded files included. Sets the
	//! same device parameter as decompile.
	static bool compile(const SceneJson& json, std::vector<irr::u8>& documentBytes, CSceneJsonContext& context);

	//! A document in memory as JSON, with the embedded files given.
	static SceneJson documentToJson(const CVexelDocument* document, const std::vector<SVexelEmbeddedFile>& embedded,
		CSceneJsonContext& context);
	//! Fills an empty document from JSON: settings, script, scenes; embedded files go to the context.
	static bool documentFromJson(const SceneJson& json, CVexelDocument* document, CSceneJsonContext& context);

	//! One scene as a part ({"format", "scenes": [scene]}), with the embedded files given.
	static SceneJson sceneToPart(const CVexelScene* scene, CSceneJsonContext& context,
		const std::vector<SVexelEmbeddedFile>& embedded = std::vector<SVexelEmbeddedFile>());
	//! A node with its subtree as a part ({"format", "nodes": [node]}), with the embedded files given.
	static SceneJson nodeToPart(irr::scene::ISceneNode* node, const std::vector<SVexelEmbeddedFile>& embedded,
		CSceneJsonContext& context);
	static SceneJson sceneToJson(const CVexelScene* scene, CSceneJsonContext& context, const std::string& path);

	//! The text of a JSON value as decompile writes it: one member a line, arrays of plain values (vectors,
	//! colours, vertices) on one line; text that is not UTF-8 gets replacement characters (counted in
	//! replacedStrings when given).
	static std::string toText(const SceneJson& json, unsigned* replacedStrings = 0);
	//! Parses JSON text; a syntax error, or nesting deeper than MAX_NESTING, is reported as
	//! "NAME:LINE:COLUMN: what".
	static bool parse(const std::string& text, const std::string& fileName, SceneJson& out, CSceneJsonContext& context);
	//! Reads and parses a JSON file.
	static bool parseFile(const std::string& fileName, SceneJson& out, CSceneJsonContext& context);

	//! The application identifier of a document whose JSON gives none: made from the JSON's content, in
	//! the form new documents draw theirs at random ("com.tolvane.app000" and up to five digits).
	static std::string deriveApplicationIdentifier(const SceneJson& json);

	//! The files a document's bytes embed (chunk 12), in order, without registering any.
	static void readEmbeddedFiles(const std::vector<irr::u8>& documentBytes, std::vector<SVexelEmbeddedFile>& files);
	//! Appends the entries of object's "embeddedFiles" to the context (their bytes read from side files).
	static bool embeddedFilesFromJson(const SceneJson& object, CSceneJsonContext& context, const std::string& path);
	//! Registers embedded skinned meshes and textures with the context's device, as a document load does.
	static void registerEmbeddedFiles(const std::vector<SVexelEmbeddedFile>& files, CSceneJsonContext& context);

	//! Opens the part an "include" value names (relative to the context's folder): its JSON and its
	//! folder; pushes its name on the include stack (the caller pops). False on error, nothing pushed.
	static bool readPart(const SceneJson& name, const std::string& path, CSceneJsonContext& context, SceneJson& part,
		std::string& folder);

private:
	static bool sceneListFromJson(const SceneJson& list, CVexelDocument* document, CSceneJsonContext& context,
		const std::string& path);
	static bool sceneFromJson(const SceneJson& value, CVexelDocument* document, CSceneJsonContext& context,
		const std::string& path);
	static SceneJson settingsToJson(const struct SDocumentSettings& settings);
	static bool settingsFromJson(const SceneJson& value, struct SDocumentSettings& settings, CSceneJsonContext& context,
		const std::string& path);
	static SceneJson embeddedFilesToJson(const std::vector<SVexelEmbeddedFile>& files, CSceneJsonContext& context);
};

} // namespace prismora

#endif
