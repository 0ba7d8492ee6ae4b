"""TEMPORARY preview of the gallery's player (scripts/gallery_corners/_character.py) on the chase
corner's slot, until the chase corner lands: delete this file when merging the chase corner, which
calls player(origin, kit) itself."""
import importlib.util
import os

TITLE = "Character preview (temporary)"
ORDER = 65
ON_LAWN = True

_spec = importlib.util.spec_from_file_location(
    "gallery_character", os.path.join(os.path.dirname(os.path.abspath(__file__)), "_character.py"))
_character = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_character)


def objects(origin, kit):
    return _character.player(origin, kit)
