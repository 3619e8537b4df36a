#!/usr/bin/python3
"""What a screen reader sees of the program, read from the real accessibility bus with pyatspi.

    atspi_client.py tree      prints the program's windows as one JSON object: for each object
                              its role, name, description, states, screen extents, children
                              and, for menu items, the key binding of the first action
    atspi_client.py listen    prints one JSON line for each focus change and each change of a
                              description in the program, read at the moment it arrives, until
                              it is terminated; the first line is {"ready": true}

The program is found by its application name, "Brevanto". Exit status 3 when it is not on the bus.
"""
import json
import sys

import pyatspi

APP = "Brevanto"
STATES = {pyatspi.STATE_FOCUSED: "focused", pyatspi.STATE_CHECKED: "checked",
          pyatspi.STATE_SHOWING: "showing", pyatspi.STATE_SELECTED: "selected",
          pyatspi.STATE_ENABLED: "enabled", pyatspi.STATE_FOCUSABLE: "focusable"}


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == APP:
            return app
    return None


def describe(obj):
    states = obj.getState()
    result = {"role": obj.getRoleName(), "name": obj.name, "description": obj.description,
              "states": [word for state, word in STATES.items() if states.contains(state)],
              "path": obj.path}
    try:
        box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        result["extents"] = [box.x, box.y, box.width, box.height]
    except NotImplementedError:
        pass
    if obj.getRole() in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM):
        try:
            action = obj.queryAction()
            result["keybinding"] = action.getKeyBinding(0) if action.nActions else ""
        except NotImplementedError:
            pass
    return result


def tree(obj, depth=0):
    node = describe(obj)
    if depth < 12:
        node["children"] = [tree(child, depth + 1) for child in obj if child is not None]
    return node


def listen():
    def on_event(event):
        source = event.source
        try:
            if not source or source.getApplication().name != APP:
                return
            if event.type.startswith("object:state-changed:focused") and not event.detail1:
                return
            line = dict(describe(source), event=event.type)
        except Exception as e:  # an object gone by the time it is read
            line = {"event": event.type, "error": str(e)}
        print(json.dumps(line), flush=True)

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:focused",
                                           "object:property-change:accessible-description")
    print(json.dumps({"ready": True}), flush=True)
    pyatspi.Registry.start()


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in ("tree", "listen"):
        print(__doc__, file=sys.stderr)
        return 2
    if sys.argv[1] == "listen":
        listen()
        return 0
    app = find_app()
    if app is None:
        return 3
    print(json.dumps(tree(app)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
