// Layered terrain materials: merging the texture layers of one into another.
#pragma once

class TexMaterial;

// Copies into target every layer pair of source whose first stage target has no texture
// for, and joins the layer masks; nothing happens unless source uses the layered terrain
// pixel shader.
void MergeTerrainLayers(TexMaterial &target, TexMaterial &source);
