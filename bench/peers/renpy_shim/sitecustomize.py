# Lets Debian's Ren'Py 8.0.3 run on Python 3.11, for the peers table only.
# That Ren'Py builds syntax trees whose nodes may end before they start
# (line 403 to line 1); Python 3.11 refuses to compile such a tree. Each
# node's end is moved to its start where it lies before it; nothing else
# changes.
import ast
import builtins

_compile = builtins.compile


def _mend(tree):
    for node in ast.walk(tree):
        start = getattr(node, "lineno", None)
        if start is None:
            continue
        end = getattr(node, "end_lineno", None)
        if end is None or end < start:
            node.end_lineno = start
            node.end_col_offset = getattr(node, "col_offset", 0)
        elif end == start and getattr(node, "end_col_offset", None) is not None and node.end_col_offset < node.col_offset:
            node.end_col_offset = node.col_offset
    return tree


def compile(source, *args, **kwargs):
    if isinstance(source, ast.AST):
        source = _mend(source)
    return _compile(source, *args, **kwargs)


builtins.compile = compile
