#!/usr/bin/env python3
"""Lists the asset tree of every catalogue below a corpus folder, for the
expectations of CorpusTest.cpp, without using the reader under test: it walks
the folders with os.scandir and reads each Contents.json with Python's json.

One line per loaded folder: the path relative to the corpus folder, the kind
(from the folder extension), the number of loaded sub-folders, and the number
of dictionary elements of the kind's list ("images", "textures", ...), or -
when the kind has no list or Contents.json has none.

    python3 assetcatalog/tests/corpus_listing.py ../shared/corpus/xcassets
"""
import json
import os
import sys

KINDS = {
    "appiconset": ("AppIconSet", True, "images"),
    "brandassets": ("BrandAssets", True, "assets"),
    "xcassets": ("Catalog", False, None),
    "complicationset": ("ComplicationSet", True, "assets"),
    "cubetextureset": ("CubeTextureSet", False, "textures"),
    "dataset": ("DataSet", True, "data"),
    "gcdashboardimage": ("GCDashboardImage", False, None),
    "gcleaderboard": ("GCLeaderboard", False, None),
    "gcleaderboardset": ("GCLeaderboardSet", False, None),
    "iconset": ("IconSet", False, None),
    "imageset": ("ImageSet", True, "images"),
    "imagestack": ("ImageStack", True, "layers"),
    "imagestacklayer": ("ImageStackLayer", True, None),
    "launchimage": ("LaunchImage", True, "images"),
    "mipmapset": ("MipmapSet", True, "levels"),
    "spriteatlas": ("SpriteAtlas", False, None),
    "sticker": ("Sticker", True, None),
    "stickerpack": ("StickerPack", True, "stickers"),
    "stickersequence": ("StickerSequence", True, "frames"),
    "xcstickers": ("Stickers", False, None),
    "stickersiconset": ("StickersIconSet", True, "images"),
    "textureset": ("TextureSet", False, "textures"),
}


def load(path, forced, root, lines):
    """Appends the lines of the folder and its subtree; False when it would not load."""
    name = os.path.basename(path)
    extension = forced or (name.rsplit(".", 1)[1] if "." in name[1:] else "")
    kind, needs, list_key = KINDS.get(extension, ("Group", False, None))
    contents = None
    contents_path = os.path.join(path, "Contents.json")
    if os.path.isfile(contents_path):
        with open(contents_path, encoding="utf-8") as f:
            contents = json.load(f)
        if not isinstance(contents, dict):
            return False
    elif needs:
        return False
    if contents is not None and contents.get("info", {}).get("version", 1) != 1:
        return False
    child_lines = []
    children = 0
    for entry in sorted(os.scandir(path), key=lambda e: e.name):
        if entry.is_dir():
            if load(entry.path, None, root, child_lines):
                children += 1
    count = "-"
    if list_key and contents is not None and isinstance(contents.get(list_key), list):
        count = str(sum(1 for e in contents[list_key] if isinstance(e, dict)))
    lines.append("%s|%s|%d|%s" % (os.path.relpath(path, root), kind, children, count))
    lines.extend(child_lines)
    return True


def main():
    root = sys.argv[1]
    for folder, dirs, _ in sorted(os.walk(root)):
        dirs.sort()
        name = os.path.basename(folder)
        if name.endswith(".xcassets") or name.endswith(".xcstickers"):
            dirs[:] = []
            lines = []
            load(folder, name.rsplit(".", 1)[1], root, lines)
            for line in lines:
                print('        "%s",' % line)


main()
