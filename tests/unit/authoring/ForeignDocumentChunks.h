#ifndef PRISMORA_FOREIGN_DOCUMENT_CHUNKS_H
#define PRISMORA_FOREIGN_DOCUMENT_CHUNKS_H

// Scene documents written chunk by chunk with the writer's primitives only, the way another writer may lay
// them out: nothing here goes through the classes' own payload writers or our document writer.
#include "document/CVexelSerializer.h"

#include <irrlicht.h>

#include <functional>
#include <vector>

namespace prismora
{
namespace test
{

typedef std::function<void(CVexelSerializer&)> Body;

//! A chunk around what body writes.
void chunk(CVexelSerializer& w, irr::u16 tag, const Body& body);
//! A node record: the header (rotation (0, 15, 0), scale (1, 2, 1), visible, box culling), then its
//! sub-chunks as body writes them.
void nodeRecord(CVexelSerializer& w, const char* type, irr::s32 id, const char* name,
	const irr::core::vector3df& position, const Body& body);
//! The box every payload here starts with.
void box(CVexelSerializer& w);
//! A material record with a texture name on its first layer.
void material(CVexelSerializer& w, irr::u32 diffuse, const char* texture);
//! A static mesh chunk of triangles, one buffer each, each buffer with a material of its own.
void staticMesh(CVexelSerializer& w, irr::u32 buffers);

// Creation chunks with the class payloads.
//! A mesh node's: box, read-only materials, reserved flag, collision, occludes light, then chunks.
void meshPayload(CVexelSerializer& w, const Body& chunks);
//! A path of three points.
void pathPayload(CVexelSerializer& w, bool closed);
void cameraPayload(CVexelSerializer& w, bool active);
void dummyPayload(CVexelSerializer& w);
void billboardPayload(CVexelSerializer& w);

//! The fields of a follow-path behavior's payload.
struct SFollowPath
{
	const char* Path;
	bool LookIntoMovementDirection;
	bool OnlyMoveWhenCameraActive;
	irr::core::vector3df AdditionalRotation;
	irr::u8 WhenEndReached;
	const char* Camera;
	//! Written only when not 0 (a flag tells).
	irr::s32 TimeDisplacement;
};

// Behavior chunks.
void followPath(CVexelSerializer& w, const SFollowPath& f);
//! A key trigger whose list makes the node of an id invisible.
void keyHidesNode(CVexelSerializer& w, irr::s32 key, irr::s32 nodeId, bool onlyIfCameraActive);
//! A model-viewer camera; the sliding speed and the zoom values are stored only with their flags.
void modelViewer(CVexelSerializer& w, bool slide, bool zoom);

//! The root record: the ambient light in its creation chunk, then the nodes.
void rootRecord(CVexelSerializer& w, const Body& nodes);
//! A 3D scene chunk with the base record first and then body.
void scene3d(CVexelSerializer& w, const char* name, const Body& body);
//! A node tree chunk of a root record holding the nodes.
void nodeTree(CVexelSerializer& w, const Body& nodes);
//! A whole document: header, then the document chunk's records as body writes them.
std::vector<irr::u8> document(const Body& body);
//! A document of one 3D scene, the start scene, holding nodes.
std::vector<irr::u8> sceneOf(const Body& nodes);

} // namespace test
} // namespace prismora

#endif
