// The checker's way in from files: a JSON scene compiled as compile does, a document's bytes decompiled,
// and what the compile itself said.
#include "authoring/CSceneChecker.h"

#include "authoring/CModelImporter.h"
#include "authoring/CSceneJsonDocument.h"

#include <set>

using namespace irr;

namespace prismora
{

namespace
{

//! The node a JSON path lies in (its deepest), or 0.
const SceneJson* nodeAt(const SceneJson& document, const std::string& path)
{
	// Walks the path one key at a time. Starting at 1 skips the leading '/', so an empty path
	// never enters the loop and gives 0.
	const SceneJson* value = &document;
	const SceneJson* node = 0;
	std::string previous;
	for (size_t start = 1; start <= path.size() && value;)
	{
		size_t end = path.find('/', start);
		if (end == std::string::npos)
			end = path.size();
		std::string key = path.substr(start, end - start);
		// Undoes JSON Pointer escapes: "~1" becomes "/" and "~0" becomes "~". The search resumes
		// after the character just written, so "~01" ends as "~1" and is not unescaped a second
		// time to "/".
		for (size_t tilde = key.find('~'); tilde != std::string::npos && tilde + 1 < key.size(); tilde = key.find('~', tilde + 1))
			key.replace(tilde, 2, key[tilde + 1] == '1' ? "/" : "~");
		start = end + 1;
		// The digits test comes before std::stoul, which throws on text that does not start with a
		// number.
		if (value->is_array() && !key.empty() && key.find_first_not_of("0123456789") == std::string::npos &&
			std::stoul(key) < value->size())
		{
			value = &(*value)[std::stoul(key)];
			// Only an element of a "nodes" or "children" array counts as a node. For
			// "/nodes/2/children/0/name" node is first nodes[2], then its children[0], which is
			// the one returned.
			if (previous == "nodes" || previous == "children")
				node = value;
		}
		else if (value->is_object() && value->contains(key))
			value = &(*value)[key];
		else
			value = 0;
		// A key that leads nowhere ends the walk, but the last node passed is still returned.
		previous = key;
	}
	return node;
}

} // namespace

bool CSceneChecker::checkDocument(IrrlichtDevice* device, const std::vector<u8>& bytes, const std::string& folder,
	std::vector<SFinding>& out, std::string& reason)
{
	CSceneJsonContext context(device, std::string());
	SceneJson json;
	if (!CSceneJsonDocument::decompile(bytes, json, context))
	{
		reason = context.getReport();
		while (!reason.empty() && reason[reason.size() - 1] == '\n')
			reason.erase(reason.size() - 1);
		return false;
	}
	// A long script is a side file of the decompiled JSON.
	std::string script;
	if (json.contains("script") && json["script"].is_string())
		script = json["script"].get<std::string>();
	else if (json.contains("script") && json["script"].is_object())
		for (const CSceneJsonContext::SSideFile& side : context.getSideFiles())
			if (side.Name == CSceneChecker::memberText(json["script"], "file"))
				script.assign(side.Bytes.begin(), side.Bytes.end());
	// Gathered apart from out, so that seen holds only the paths of earlier findings: several new
	// findings at one path are then all kept.
	std::vector<SFinding> found;
	check(json, script, folder, found);
	std::set<std::string> seen;
	for (SFinding& finding : out)
	{
		seen.insert(finding.Path);
		// What the compile said names a path only: the document has the node there too.
		const SceneJson* node = finding.InNode ? 0 : nodeAt(json, finding.Path);
		if (node)
		{
			finding.InNode = true;
			finding.NodeName = CSceneChecker::memberText(*node, "name");
			finding.NodeId = CSceneChecker::memberInt(*node, "id", -1);
		}
	}
	for (const SFinding& finding : found)
		if (!seen.count(finding.Path))
			out.push_back(finding);
	return true;
}

bool CSceneChecker::checkJsonFile(IrrlichtDevice* compileDevice, IrrlichtDevice* checkDevice, const std::string& path,
	std::vector<SFinding>& out, std::string& reason)
{
	// The folder keeps its '/': "scenes/a.json" gives "scenes/", and a bare "a.json" gives "".
	const size_t slash = path.rfind('/');
	const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
	CSceneJsonContext context(compileDevice, folder);
	CModelImporter* importer = new CModelImporter(compileDevice);
	context.setImporter(importer);
	SceneJson json;
	std::vector<u8> bytes;
	const bool parsed = CSceneJsonDocument::parseFile(path, json, context);
	const bool compiled = parsed && CSceneJsonDocument::compile(json, bytes, context);
	// Copied out while the importer still exists. These warnings carry no path and stay warnings,
	// unlike those of the context.
	for (const std::string& warning : importer->getWarnings())
		out.push_back({ SEVERITY_WARNING, std::string(), false, std::string(), -1, warning });
	// The context outlives the importer, so its pointer is cleared before drop() gives up the
	// reference that new created.
	context.setImporter(0);
	importer->drop();
	if (!parsed)
	{
		reason = context.getReport();
		while (!reason.empty() && reason[reason.size() - 1] == '\n')
			reason.erase(reason.size() - 1);
		return false;
	}
	// Must run before checkDocument, which adds nodes to the findings already in out and skips new
	// ones at their paths.
	addCompileFindings(context, out);
	// A failed compile still returns true, as its errors are now in out; the bytes are then not
	// checked.
	return !compiled || checkDocument(checkDevice, bytes, folder, out, reason);
}

void CSceneChecker::addCompileFindings(const CSceneJsonContext& context, std::vector<SFinding>& out)
{
	for (const std::string& error : context.getErrors())
	{
		// "PATH: MESSAGE", or a message of the whole file.
		const size_t colon = error.find(": ");
		// "/nodes/0/mesh: not found" splits into path "/nodes/0/mesh" and message "not found".
		// Text not starting with '/' stays whole, even with ": " in it, and gets an empty path.
		const bool hasPath = !error.empty() && error[0] == '/' && colon != std::string::npos;
		out.push_back({ SEVERITY_ERROR, hasPath ? error.substr(0, colon) : std::string(), false, std::string(), -1,
			hasPath ? error.substr(colon + 2) : error });
	}
	for (const CSceneJsonContext::SWarning& warning : context.getWarnings())
		out.push_back({ SEVERITY_ERROR, warning.Path, false, std::string(), -1, warning.Message });
}

} // namespace prismora
