/*
 * Draws a mesh whose materials come either from its own buffers or from a list kept by the node.
 * Mesh is what gets drawn; OwnMesh is the same object again when the mesh belongs to the node and
 * is stored with it, and each of the two pointers holds a reference. In a frame, registration
 * sorts the materials into solid and transparent passes, and render checks the buffers before it
 * draws those that belong to the current pass. The binary payload is a fixed run of fields
 * followed by optional tagged chunks, while attributes come in a plain set that document mode
 * extends.
 */
#include "nodes/CVexelMeshSceneNode.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/VexelTags.h"
#include "engine/CExactNodeTransform.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;

namespace prismora
{

CVexelMeshSceneNode::CVexelMeshSceneNode(scene::IMesh* mesh, scene::ISceneNode* parent, scene::ISceneManager* manager,
	s32 id, const core::vector3df& position, const core::vector3df& rotation, const core::vector3df& scale)
	: scene::IMeshSceneNode(parent, manager, id, position, rotation, scale), Box(-1, -1, -1, 1, 1, 1), Mesh(0),
	  OwnMesh(0), Shadow(0), PassCount(0), ReadOnlyMaterials(false), OccludesLight(true), Collision(true),
	  ReservedFlag(true)
{
	// Needs Mesh and OwnMesh at 0, since setMesh releases both. A null mesh is ignored and leaves
	// the node with the ±1 box. The call resolves to this class's setMesh even while a derived
	// node is being built.
	setMesh(mesh);
}

CVexelMeshSceneNode::~CVexelMeshSceneNode()
{
	// Gives back the reference that createShadowVolume took for this node.
	if (Shadow)
		Shadow->drop();
	releaseMeshes();
}

// Without a manager both fields of the result are 0, so the caller has to test them. The node
// starts without a mesh; readData supplies one if the record holds it.
SVexelCreatedNode CVexelMeshSceneNode::createFromRecord(scene::ISceneNode* parent, scene::ISceneManager* manager,
	const SVexelNodeHeader& header, CVexelDeserializer* reader)
{
	SVexelCreatedNode created = { 0, 0 };
	if (!manager)
		return created;
	CVexelMeshSceneNode* node =
		new CVexelMeshSceneNode(0, parent, manager, header.Id, header.Position, header.Rotation, header.Scale);
	created.Node = node;
	created.Payload = node;
	return created;
}

// An owned mesh is dropped twice because setOwnMesh grabbed it twice. Clearing the pointers lets a
// second call do nothing. Materials is left to the callers.
void CVexelMeshSceneNode::releaseMeshes()
{
	if (Mesh)
		Mesh->drop();
	if (OwnMesh)
		OwnMesh->drop();
	Mesh = 0;
	OwnMesh = 0;
}

// Without a driver or a renderer for the type the material counts as solid, so its buffer is still
// drawn in one of the passes.
bool CVexelMeshSceneNode::isTransparent(video::IVideoDriver* driver, const video::SMaterial& material)
{
	video::IMaterialRenderer* renderer = driver ? driver->getMaterialRenderer(material.MaterialType) : 0;
	return renderer && renderer->isTransparent();
}

const video::SMaterial& CVexelMeshSceneNode::getDrawMaterial(u32 index, const scene::IMeshBuffer* buffer) const
{
	if (usesBufferMaterials())
		return buffer ? buffer->getMaterial() : DefaultMaterial;
	// The list can be shorter than the mesh, for instance when buffers were added after setMesh;
	// those are drawn with their own material.
	if (index < Materials.size())
		return Materials[index];
	return buffer ? buffer->getMaterial() : DefaultMaterial;
}

void CVexelMeshSceneNode::updateAbsolutePosition()
{
	const core::matrix4* parent = Parent ? &Parent->getAbsoluteTransformation() : 0;
	// Saves the matrix product while the parent's matrix and the three vectors are what they were.
	// A new input to the transformation would have to join this comparison, or its changes would
	// go unnoticed.
	if (Transform.isUnchanged(parent, RelativeTranslation, RelativeRotation, RelativeScale))
		return;
	// The base multiplies by getRelativeTransformation, which is virtual, so the exact version
	// below is the one used.
	ISceneNode::updateAbsolutePosition();
	Transform.remember(parent, RelativeTranslation, RelativeRotation, RelativeScale);
}

core::matrix4 CVexelMeshSceneNode::getRelativeTransformation() const
{
	return CExactNodeTransform::relative(RelativeTranslation, RelativeRotation, RelativeScale);
}

void CVexelMeshSceneNode::OnRegisterSceneNode()
{
	// Cleared before the visibility test, so that a hidden node does not keep the answer of an
	// earlier frame.
	OnlyPass = scene::ESNRP_NONE;
	if (!IsVisible)
		return;
	// Restarts the count by which render finds the first pass of the frame.
	PassCount = 0;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	bool solid = false;
	bool transparent = false;
	if (usesBufferMaterials())
	{
		const u32 count = Mesh->getMeshBufferCount();
		// Stops as soon as both kinds have turned up, since further buffers cannot change the
		// registration. A missing buffer counts as solid here and is skipped in render.
		for (u32 i = 0; i < count && !(solid && transparent); ++i)
		{
			const scene::IMeshBuffer* buffer = Mesh->getMeshBuffer(i);
			if (buffer && isTransparent(driver, buffer->getMaterial()))
				transparent = true;
			else
				solid = true;
		}
	}
	else
	{
		// An empty list leaves both flags false: the node itself is not registered, though its
		// children still are.
		for (u32 i = 0; i < Materials.size() && !(solid && transparent); ++i)
		{
			if (isTransparent(driver, Materials[i]))
				transparent = true;
			else
				solid = true;
		}
	}
	if (SceneManager)
	{
		if (solid)
			SceneManager->registerNodeForRendering(this, scene::ESNRP_SOLID);
		if (transparent)
			SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT);
		// Every material drawn was looked at above: render may skip the per-buffer test in that pass.
		const bool allSeen = Mesh && (usesBufferMaterials() || Mesh->getMeshBufferCount() <= Materials.size());
		// Two materials for three buffers leave the third buffer's own material unseen, so render
		// has to go on testing. If a loop above stopped early, both flags are set and the pass
		// stays ESNRP_NONE as well.
		if (allSeen && solid != transparent)
			OnlyPass = solid ? scene::ESNRP_SOLID : scene::ESNRP_TRANSPARENT;
	}
	ISceneNode::OnRegisterSceneNode();
}

void CVexelMeshSceneNode::render()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	if (!Mesh || !driver)
		return;
	const scene::E_SCENE_NODE_RENDER_PASS pass = SceneManager->getSceneNodeRenderPass();
	// The transparent effect pass takes the same buffers as the transparent one; in any other pass
	// the solid ones are drawn.
	const bool transparentPass = pass == scene::ESNRP_TRANSPARENT || pass == scene::ESNRP_TRANSPARENT_EFFECT;
	// Registered for this pass alone, so every buffer's material belongs to it (once: a later call outside
	// this frame's registration tests again).
	const bool allInPass = OnlyPass != scene::ESNRP_NONE && OnlyPass == pass;
	OnlyPass = scene::ESNRP_NONE;
	// A node with both kinds of material renders twice in a frame; the count keeps the shadow
	// volumes to one update.
	++PassCount;
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	// Keeps the extent of the mesh last drawn, which is what writeData stores and what
	// getBoundingBox falls back on without a mesh.
	Box = Mesh->getBoundingBox();
	bool unchanged = false;
	const bool whole = checkBuffers(unchanged);
	// The shadow volume reads every buffer's triangles too; an unfit one keeps the last volume.
	if (Shadow && PassCount == 1 && whole)
		Shadow->updateShadowVolumes();
	const u32 count = Mesh->getMeshBufferCount();
	for (u32 i = 0; i < count; ++i)
	{
		// An unchanged mesh's buffers are those the check just compared.
		const scene::IMeshBuffer* buffer = unchanged ? IndexCheck.getCheckedBuffer(i) : Mesh->getMeshBuffer(i);
		// Drawable has an entry for each buffer after checkBuffers, and is needed only if at least
		// one of them failed.
		if (!buffer || (!whole && !Drawable[i]))
			continue;
		const video::SMaterial& material = getDrawMaterial(i, buffer);
		// Of a wall and a window pane in one mesh, the solid pass draws the wall and the
		// transparent pass the pane.
		if (!allInPass && isTransparent(driver, material) != transparentPass)
			continue;
		driver->setMaterial(material);
		driver->drawMeshBuffer(buffer);
	}
}

// Gives true when every buffer can be drawn, and fills Drawable for the case where some cannot.
// Needs a mesh. The flag unchanged is set only if each buffer matches the last check, which lets
// render take the buffers from IndexCheck.
bool CVexelMeshSceneNode::checkBuffers(bool& unchanged)
{
	unchanged = false;
	const u32 count = Mesh->getMeshBufferCount();
	// Every frame of an unchanged mesh: the answers of the last check stand, and nothing is said.
	if (Drawable.size() == count && IndexCheck.getSlotCount() == count)
	{
		bool whole = true;
		bool drawable = false;
		u32 i = 0;
		// Ends at the first buffer that differs; a partial result in whole is then thrown away.
		for (; i < count && IndexCheck.isUnchanged(i, Mesh->getMeshBuffer(i), drawable); ++i)
			whole = whole && drawable;
		if (i == count)
		{
			unchanged = true;
			return whole;
		}
	}
	// Reached when the count differs or a single buffer has changed: one changed buffer out of ten
	// has all ten tested again.
	IndexCheck.keep(count);
	Drawable.assign(count, false);
	bool whole = true;
	core::stringc complaint;
	for (u32 i = 0; i < count; ++i)
	{
		Drawable[i] = IndexCheck.isDrawable(i, Mesh->getMeshBuffer(i), complaint);
		whole = whole && Drawable[i];
		if (complaint.size())
			if (ILogger* logger = CSceneManagerExtension::loggerOf(SceneManager))
				logger->log((core::stringc(getName()) + ": " + complaint).c_str(), ELL_WARNING);
	}
	return whole;
}

const core::aabbox3d<f32>& CVexelMeshSceneNode::getBoundingBox() const
{
	return Mesh ? Mesh->getBoundingBox() : Box;
}

video::SMaterial& CVexelMeshSceneNode::getMaterial(u32 i)
{
	// The reference is the buffer's own material, so changes stay in the owned mesh. An index
	// without a buffer falls through to the blank material at the end, not to the list.
	if (OwnMesh)
	{
		scene::IMeshBuffer* buffer = i < OwnMesh->getMeshBufferCount() ? OwnMesh->getMeshBuffer(i) : 0;
		if (buffer)
			return buffer->getMaterial();
	}
	else if (ReadOnlyMaterials && Mesh)
	{
		// A copy, so that changes do not reach the shared mesh.
		scene::IMeshBuffer* buffer = i < Mesh->getMeshBufferCount() ? Mesh->getMeshBuffer(i) : 0;
		Scratch = buffer ? buffer->getMaterial() : DefaultMaterial;
		return Scratch;
	}
	else if (i < Materials.size())
		return Materials[i];
	// One scratch object serves these calls, so a reference obtained earlier changes with the next
	// call and writes to it have no effect on drawing.
	Scratch = video::SMaterial();
	return Scratch;
}

// Follows the same order of cases as getMaterial; the two have to change together, or indices
// would run past the materials or miss some.
u32 CVexelMeshSceneNode::getMaterialCount() const
{
	if (OwnMesh)
		return OwnMesh->getMeshBufferCount();
	if (Mesh && ReadOnlyMaterials)
		return Mesh->getMeshBufferCount();
	return Materials.size();
}

scene::ESCENE_NODE_TYPE CVexelMeshSceneNode::getType() const
{
	return static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_MESH);
}

void CVexelMeshSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// The qualified name keeps a derived node's override from being entered again for the
		// plain part.
		CVexelMeshSceneNode::serializeAttributes(out, &plain);
		if (CVexelNodeAttributes::wantsDocumentFields(options))
			serializeDocumentFields(out);
		return;
	}
	if (CVexelNodeAttributes::isFullMode(options))
	{
		ISceneNode::serializeAttributes(out, options);
		core::stringc meshName;
		// A shared mesh is named by its path in the mesh cache; one that the cache does not know
		// gives an empty name.
		if (Mesh && SceneManager)
			meshName = SceneManager->getMeshCache()->getMeshName(Mesh).getPath();
		out->addString("Mesh", meshName.c_str());
		out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
		return;
	}
	CVexelNodeAttributes::writeCommon(this, out);
	out->addBool("Collision", Collision);
	out->addBool("OccludesLight", OccludesLight);
}

void CVexelMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CVexelMeshSceneNode::deserializeAttributes(in, &plain);
		if (CVexelNodeAttributes::wantsDocumentFields(options))
			deserializeDocumentFields(in);
		return;
	}
	if (CVexelNodeAttributes::isFullMode(options))
	{
		CVexelNodeAttributes::readIrrlichtSet(this, in, options);
		return;
	}
	CVexelNodeAttributes::readCommon(this, in);
	// The player set always writes both flags, so they are read without a test; Irrlicht reads an
	// absent bool as false.
	Collision = in->getAttributeAsBool("Collision");
	OccludesLight = in->getAttributeAsBool("OccludesLight");
}

void CVexelMeshSceneNode::serializeDocumentFields(io::IAttributes* out) const
{
	CVexelNodeAttributes::writeBox(out, Box);
	out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
	out->addBool("ReservedFlag", ReservedFlag);
	out->addString("MeshText", Tag27Text.c_str());
	// Only an owned mesh goes into the document, as in writeData; a shared one is not part of it.
	CVexelNodeAttributes::writeMeshRecord(out, "OwnMesh", OwnMesh);
}

// Absent fields keep their values, so a partial set changes only what it names. Without a mesh
// record the node keeps the mesh it has.
void CVexelMeshSceneNode::deserializeDocumentFields(io::IAttributes* in)
{
	CVexelNodeAttributes::readBox(in, Box);
	if (in->existsAttribute("ReadOnlyMaterials"))
		ReadOnlyMaterials = in->getAttributeAsBool("ReadOnlyMaterials");
	if (in->existsAttribute("ReservedFlag"))
		ReservedFlag = in->getAttributeAsBool("ReservedFlag");
	if (in->existsAttribute("MeshText"))
		Tag27Text = in->getAttributeAsString("MeshText");
	if (scene::SMesh* mesh = CVexelNodeAttributes::readMeshRecord(in, "OwnMesh", SceneManager))
	{
		setOwnMesh(mesh);
		// setOwnMesh holds references of its own, so the one from reading is given back.
		mesh->drop();
	}
}

void CVexelMeshSceneNode::copyFieldsTo(CVexelMeshSceneNode* target) const
{
	target->ReadOnlyMaterials = ReadOnlyMaterials;
	target->OccludesLight = OccludesLight;
	target->Collision = Collision;
	target->ReservedFlag = ReservedFlag;
	target->Tag27Text = Tag27Text;
	target->Box = Box;
	// Metadata entries are shared with the copy, not duplicated.
	target->copyFrom(this);
	// An owned mesh is duplicated, a shared one stays shared; the target may hold a mesh of its own
	// from its constructor (the sky box's cube), which goes in either case.
	if (OwnMesh && SceneManager)
	{
		// Needs the scene manager for the duplicate. Without one an owned mesh is not shared
		// instead, since two nodes would then edit the same materials; the target goes without it.
		scene::SMesh* copy = SceneManager->getMeshManipulator()->createMeshCopy(OwnMesh);
		// Carries over a stored box even if it does not match the vertices.
		copy->BoundingBox = OwnMesh->getBoundingBox();
		target->setOwnMesh(copy);
		copy->drop();
	}
	else if (!OwnMesh && Mesh)
		target->setMesh(Mesh);
	else
		target->setUseOwnMesh(false);
	// Has to come last, because setMesh and setOwnMesh both clear the target's list.
	target->Materials = Materials;
}

scene::ISceneNode* CVexelMeshSceneNode::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
	if (!newParent)
		newParent = Parent;
	if (!newManager)
		newManager = SceneManager;
	// Built without a mesh: copyFieldsTo gives it a shared or a duplicated one afterwards.
	CVexelMeshSceneNode* node =
		new CVexelMeshSceneNode(0, newParent, newManager, ID, RelativeTranslation, RelativeRotation, RelativeScale);
	node->cloneMembers(this, newManager);
	copyFieldsTo(node);
	node->drop();
	return node;
}

void CVexelMeshSceneNode::setMesh(scene::IMesh* mesh)
{
	// Null is ignored and the present mesh stays; setOwnMesh(0) is the call that removes it.
	if (!mesh)
		return;
	// Grabbed before the release: if this is the mesh the node already holds, the release could
	// otherwise delete it.
	mesh->grab();
	releaseMeshes();
	Mesh = mesh;
	Materials.clear();
	Materials.reallocate(mesh->getMeshBufferCount());
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(i);
		// The list holds copies, so changes made for this node do not reach the shared mesh. A
		// missing buffer still gets an entry: with the second of three missing, index 2 goes on
		// matching the third.
		Materials.push_back(buffer ? buffer->getMaterial() : DefaultMaterial);
	}
}

scene::IMesh* CVexelMeshSceneNode::getMesh()
{
	return Mesh;
}

scene::IShadowVolumeSceneNode* CVexelMeshSceneNode::createShadowVolume(scene::ISceneNode* node,
	const scene::IMesh* shadowMesh, s32 id, bool zfailmethod, f32 infinity)
{
	scene::ISceneManager* manager = node ? node->getSceneManager() : 0;
	if (!manager)
		return 0;
	// Irrlicht offers shadow volumes only through its own mesh nodes, so an empty one is added for
	// a moment to create the volume. The last argument has it created although its mesh is 0.
	scene::IMeshSceneNode* stock = manager->addMeshSceneNode(0, node, -1, core::vector3df(0, 0, 0),
		core::vector3df(0, 0, 0), core::vector3df(1, 1, 1), true);
	if (!stock)
		return 0;
	scene::IShadowVolumeSceneNode* shadow = stock->addShadowVolumeSceneNode(shadowMesh, id, zfailmethod, infinity);
	if (shadow)
	{
		// Grabbed and moved to the real node before the helper goes, since the helper would take
		// its child and its reference with it. The reference stays with the caller.
		shadow->grab();
		shadow->setParent(node);
	}
	stock->remove();
	return shadow;
}

scene::IShadowVolumeSceneNode* CVexelMeshSceneNode::addShadowVolumeSceneNode(const scene::IMesh* shadowMesh, s32 id,
	bool zfailmethod, f32 infinity)
{
	// A node takes one volume: a second call gives 0 and leaves the first in place.
	if (Shadow)
		return 0;
	Shadow = createShadowVolume(this, shadowMesh ? shadowMesh : Mesh, id, zfailmethod, infinity);
	return Shadow;
}

void CVexelMeshSceneNode::setReadOnlyMaterials(bool readonly)
{
	// Only switches the source of the materials; the list is kept and applies again once the flag
	// is cleared.
	ReadOnlyMaterials = readonly;
}

bool CVexelMeshSceneNode::isReadOnlyMaterials() const
{
	return ReadOnlyMaterials;
}

void CVexelMeshSceneNode::setOwnMesh(scene::IMesh* mesh)
{
	// Before the release, for the case that the node already holds this mesh.
	if (mesh)
		mesh->grab();
	// An owned mesh brings its materials in its buffers, so the node's list is emptied. With null
	// the node ends up without any mesh.
	Materials.clear();
	releaseMeshes();
	if (!mesh)
		return;
	// One reference for each role.
	mesh->grab();
	Mesh = mesh;
	OwnMesh = mesh;
}

// Switching on replaces a shared mesh by an empty one for the caller to fill; switching off
// removes only an owned mesh and leaves a shared one alone.
void CVexelMeshSceneNode::setUseOwnMesh(bool use)
{
	if (use)
	{
		if (OwnMesh)
			return;
		scene::SMesh* mesh = new scene::SMesh();
		setOwnMesh(mesh);
		// Created with one reference and grabbed twice by setOwnMesh, the mesh goes from three to
		// the two that releaseMeshes gives back.
		mesh->drop();
	}
	else if (OwnMesh)
		releaseMeshes();
}

// The five leading fields have no tags, so their order has to match readData. The chunks after
// them are written only if there is something to store.
void CVexelMeshSceneNode::writeData(CVexelSerializer* writer) const
{
	writer->writeBox(Box);
	writer->writeBool(ReadOnlyMaterials);
	writer->writeBool(ReservedFlag);
	writer->writeBool(Collision);
	writer->writeBool(OccludesLight);
	if (Tag27Text.size() > 0)
	{
		writer->beginChunk(VEXEL_TAG_MESH_STRING);
		writer->writeString(Tag27Text);
		writer->endChunk();
	}
	if (OwnMesh)
	{
		writer->beginChunk(VEXEL_TAG_STATIC_MESH);
		writer->writeStaticMesh(OwnMesh);
		writer->endChunk();
	}
}

void CVexelMeshSceneNode::readData(CVexelDeserializer* reader)
{
	Box = reader->readBox();
	ReadOnlyMaterials = reader->readBool();
	ReservedFlag = reader->readBool();
	Collision = reader->readBool();
	OccludesLight = reader->readBool();
	// Chunks are told apart by tag, so their order does not matter. Without a text chunk Tag27Text
	// keeps its value, and without a mesh chunk so does the mesh.
	CVexelChunkLoop loop(reader);
	while (loop.next())
	{
		if (loop.getTag() == VEXEL_TAG_MESH_STRING)
			reader->readString(Tag27Text);
		else if (loop.getTag() == VEXEL_TAG_STATIC_MESH)
		{
			scene::SMesh* mesh = reader->readStaticMesh();
			// A record that yields no buffer counts as failed: the node keeps no mesh and reports Box.
			if (mesh->getMeshBufferCount() > 0)
				setOwnMesh(mesh);
			// Runs in both cases: an accepted mesh lives on through the node's references, an
			// empty one is let go here.
			mesh->drop();
		}
	}
}

} // namespace prismora
