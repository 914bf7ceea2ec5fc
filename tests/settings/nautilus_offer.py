# Loads a nautilus-python extension as Nautilus does and prints what it offers: the menu text and
# the arguments of the program it starts, each followed by a NUL; nothing when it offers nothing.
# Usage: nautilus_offer.py EXTENSION FOLDER MODE, MODE being one of
#   file        the folder alone is selected
#   background  the menu of the open folder's background
#   two         the folder and another one are selected
#   remote      the folder is selected, but it is not on a local disk
# The real Nautilus bindings are used where they are installed, a stand-in for them elsewhere.
import importlib.util
import sys

import gi
from gi.repository import Gio, GLib

started = []
GLib.spawn_async = lambda argv, *rest, **named: started.append(list(argv))

try:
    gi.require_version('Nautilus', '4.0')
    from gi.repository import Nautilus
except (ValueError, ImportError):
    class MenuProvider:
        pass

    class MenuItem:
        def __init__(self, name, label, **rest):
            self.label = label
            self.handlers = []

        def connect(self, signal, handler):
            self.handlers.append(handler)

        def activate(self):
            for handler in self.handlers:
                handler(self)

    Nautilus = type(sys)('Nautilus')
    Nautilus.MenuProvider = MenuProvider
    Nautilus.MenuItem = MenuItem
    sys.modules['gi.repository.Nautilus'] = Nautilus
    real_require_version = gi.require_version
    gi.require_version = lambda name, version: None if name == 'Nautilus' else real_require_version(name, version)


class Folder:
    def __init__(self, path, scheme='file'):
        self.path = path
        self.scheme = scheme

    def get_uri_scheme(self):
        return self.scheme

    def is_directory(self):
        return True

    def get_location(self):
        return Gio.File.new_for_path(self.path)


extension_file, folder_path, mode = sys.argv[1:4]
spec = importlib.util.spec_from_file_location('extension', extension_file)
extension = importlib.util.module_from_spec(spec)
spec.loader.exec_module(extension)
providers = [value for value in vars(extension).values()
             if isinstance(value, type) and issubclass(value, Nautilus.MenuProvider)
             and value is not Nautilus.MenuProvider]
provider = providers[0]()
folder = Folder(folder_path, 'sftp' if mode == 'remote' else 'file')
if mode == 'background':
    items = provider.get_background_items(folder)
elif mode == 'two':
    items = provider.get_file_items([folder, Folder('/tmp')])
else:
    items = provider.get_file_items([folder])
if items:
    item = items[0]
    item.activate()
    label = item.get_property('label') if hasattr(item, 'get_property') else item.label
    output = [label] + started[0]
    sys.stdout.buffer.write(b''.join(text.encode('utf-8', 'surrogateescape') + b'\0' for text in output))
