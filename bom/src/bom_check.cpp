/*
 * The checks made when an archive is loaded. Trees are checked by walking
 * them as a reader would: down the first children to a leaf, then along the
 * next-leaf links. A hostile archive can make many trees share one long
 * chain, so each node's verdict is remembered: a walk that reaches a node
 * already known to lead to a sound end stops there, and a walk that reaches
 * a node of its own path has found a loop. Every node is walked at most once
 * per load.
 */
#include "bom_private.h"

#include <stdlib.h>

namespace bom_detail {

namespace {

enum NodeState : uint8_t {
    Unseen = 0,
    OnPath = 1,
    SoundLeaf = 2,
    SoundBranch = 3,
};

/* Marks the path just walked from `root` as sound, stopping where an earlier walk's verdict begins. */
void markSound(bom_context *context, Layout const &layout, uint8_t *states, uint64_t root)
{
    uint64_t index = root;
    Node node;
    while (index < layout.indexCount && states[index] == OnPath && readNode(context, layout, index, &node)) {
        states[index] = node.leaf ? SoundLeaf : SoundBranch;
        index = node.leaf ? node.next : read32(node.data + NodeHeaderSize);
        if (index == 0) {
            return;
        }
    }
}

bool checkTree(bom_context *context, Layout const &layout, uint8_t *states, uint64_t root)
{
    uint64_t index = root;
    Node node;
    for (;;) {
        if (index >= layout.indexCount || states[index] == OnPath) {
            return false;
        }
        if (states[index] == SoundLeaf || states[index] == SoundBranch) {
            markSound(context, layout, states, root);
            return true;
        }
        if (!readNode(context, layout, index, &node)) {
            return false;
        }
        states[index] = OnPath;
        if (node.leaf) {
            break;
        }
        if (node.count == 0) {
            return false;
        }
        index = read32(node.data + NodeHeaderSize);
    }
    while (node.next != 0) {
        index = node.next;
        if (index >= layout.indexCount || states[index] == OnPath || states[index] == SoundBranch) {
            return false;
        }
        if (states[index] == SoundLeaf) {
            break;
        }
        if (!readNode(context, layout, index, &node) || !node.leaf) {
            return false;
        }
        states[index] = OnPath;
    }
    markSound(context, layout, states, root);
    return true;
}

}

bool checkArchive(bom_context *context)
{
    Layout layout;
    if (!readLayout(context, &layout)) {
        return false;
    }
    uint8_t *states = nullptr;
    bool sound = true;
    uint64_t offset = layout.variablesOffset + 4;
    for (uint64_t i = 0; sound && i < layout.variablesCount; ++i) {
        Variable variable;
        if (!readVariable(context, layout, offset, &variable)) {
            sound = false;
            break;
        }
        offset += 5 + variable.nameLength;

        uint32_t root;
        if (!treeRoot(context, layout, variable.index, &root)) {
            continue;
        }
        if (states == nullptr) {
            states = static_cast<uint8_t *>(calloc(layout.indexCount, 1));
            if (states == nullptr) {
                sound = false;
                break;
            }
        }
        sound = checkTree(context, layout, states, root);
    }
    free(states);
    return sound;
}

}
