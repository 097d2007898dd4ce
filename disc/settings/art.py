"""The pictures a settings file leaves out, made from the game's names by the project's art
generator (res/art/make_art.py) into the output folder's art/, once for each set of names."""
import hashlib
import os
import subprocess
import sys

from . import check, keys

GENERATOR = os.path.join(check.REPOSITORY, "res", "art", "make_art.py")
FOLDER = "art"
# What the pictures in art/ were made from: the generator's own hash and the names.
STAMP = "made-from.txt"


def place(values, output):
    """Fills in the generated files' paths for the pictures that values leaves to the
    generator (None); returns their keys."""
    left = [key for key, _, _ in keys.PICTURES if values[key] is None]
    for key, name, _ in keys.PICTURES:
        if key in left:
            values[key] = os.path.join(output, FOLDER, name)
    return left


def make(game, publisher, output):
    """Makes the four pictures of these names in OUTPUT/art/, unless they are there already
    from the same generator and names. Returns None, or what went wrong."""
    folder = os.path.join(output, FOLDER)
    with open(GENERATOR, "rb") as f:
        stamp = "%s\n%s\n%s\n" % (hashlib.sha256(f.read()).hexdigest(), game, publisher)
    stamp_path = os.path.join(folder, STAMP)
    files = [os.path.join(folder, name) for _, name, _ in keys.PICTURES]
    try:
        with open(stamp_path, encoding="utf-8") as f:
            if f.read() == stamp and all(os.path.isfile(name) for name in files):
                return None
    except OSError:
        pass
    os.makedirs(folder, exist_ok=True)
    if os.path.exists(stamp_path):
        os.remove(stamp_path)
    result = subprocess.run([sys.executable, GENERATOR, "--game", game, "--publisher", publisher,
                             folder], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        return "the art generator %s failed: %s" % (GENERATOR, result.stdout.strip())
    with open(stamp_path, "w", encoding="utf-8") as f:
        f.write(stamp)
    return None
