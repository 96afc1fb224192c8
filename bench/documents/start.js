// Start-up's script: it finds a node and moves it, so the engine is needed from the first frame.
var camera = pmbGetSceneNodeFromName('Camera');
pmbSetSceneNodeProperty(camera, 'Position', 0, 6, -30);
