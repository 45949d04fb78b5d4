#!/usr/bin/env python3
"""Finds names that a unity unit resolves differently from the file alone.

CMake joins the files of a target into units (build/<preset>/**/Unity/unity_<n>_cxx.cxx). In
such a unit a file sees every file-local helper, macro and `using` of the files before it, and
the compiler stays silent when one of them wins overload resolution or unqualified lookup. The
check parses each unit with libclang and reports:

  hidden    a file refers to a file-local entity (anonymous namespace, static, internal
            constant, alias) or a macro of another file of its unit: alone it would pick a
            different one, or not compile
  clash     a file-local name of one file equals, in a scope that encloses the use, the name
            of a namespace-scope entity that another file of the unit refers to unqualified:
            harmless in today's file order, hidden or ambiguous in another one
  using     a file refers, unqualified, to an entity of a namespace that only another file's
            namespace-scope `using namespace` brings into view

  scripts/check-unity-names.py [--build build/debug] [-j N] [PATH_PREFIX ...]

PATH_PREFIX limits the units to those holding a file under it (relative to the source tree);
the default is src/ and tests/. Exit status 1 when anything is reported, 2 when a unit cannot
be parsed at all (the build tree must be built first: generated headers are needed).
"""
import argparse
import ctypes
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

try:
    from clang import cindex
except ImportError:  # the Debian bindings sit beside the system interpreter only
    sys.path.append("/usr/lib/python3/dist-packages")
    from clang import cindex

K = cindex.CursorKind
REFERENCE_KINDS = {K.DECL_REF_EXPR, K.MEMBER_REF_EXPR, K.TYPE_REF, K.TEMPLATE_REF,
                   K.VARIABLE_REF, K.OVERLOADED_DECL_REF, K.MACRO_INSTANTIATION}
NAMESPACE_SCOPE = {K.NAMESPACE, K.TRANSLATION_UNIT, K.LINKAGE_SPEC}
LOCAL_DECL_KINDS = {K.FUNCTION_DECL, K.FUNCTION_TEMPLATE, K.VAR_DECL, K.STRUCT_DECL,
                    K.CLASS_DECL, K.UNION_DECL, K.ENUM_DECL, K.CLASS_TEMPLATE,
                    K.TYPEDEF_DECL, K.TYPE_ALIAS_DECL, K.TYPE_ALIAS_TEMPLATE_DECL,
                    K.ENUM_CONSTANT_DECL, K.USING_DECLARATION}
EXTERNAL = cindex.LinkageKind.EXTERNAL


def spelled_at(location):
    """Where the text of a location stands (inside a macro's arguments, not at the macro's name):
    file name and offset, line, column."""
    file = cindex.c_object_p()
    line, column, offset = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    cindex.conf.lib.clang_getSpellingLocation(location, ctypes.byref(file), ctypes.byref(line),
                                              ctypes.byref(column), ctypes.byref(offset))
    name = cindex.conf.lib.clang_getFileName(cindex.File(file)) if file else None
    return name, offset.value, line.value, column.value


def find_libclang():
    """Points the bindings at the library of the installed clang."""
    try:
        libdir = subprocess.run(["llvm-config", "--libdir"], capture_output=True, text=True,
                                check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        libdir = "/usr/lib/llvm-14/lib"
    for name in ("libclang.so", "libclang.so.1"):
        if os.path.exists(os.path.join(libdir, name)):
            return os.path.join(libdir, name)
    return None


def resource_dir():
    try:
        return subprocess.run(["clang", "-print-resource-dir"], capture_output=True, text=True,
                              check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return None


def parse_args_of(command, unit):
    """The compile command's include paths, definitions and language flags, for clang."""
    words = shlex.split(command)[1:]
    kept = []
    skip_next = False
    for word in words:
        if skip_next:
            skip_next = False
            continue
        if word in ("-o", "-MF", "-MT", "-MQ"):
            skip_next = True
            continue
        if word == "-c" or word == unit or word.startswith("-W") or word.startswith("-fsanitize"):
            continue
        # The test programs' precompiled header is GCC's: clang would take the .gch beside it.
        # Its headers are ones the files include themselves.
        if word == "-fpch-preprocess":
            continue
        if kept and kept[-1] == "-include" and word.endswith("cmake_pch.hxx"):
            kept.pop()
            continue
        kept.append(word)
    return kept + ["-Wno-everything"]


def batches(build, prefixes):
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    for entry in entries:
        unit = entry["file"]
        if not re.search(r"/Unity/unity_\d+_cxx\.cxx$", unit):
            continue
        with open(unit) as f:
            files = re.findall(r'^#include "([^"]+)"', f.read(), re.M)
        if len(files) < 2:
            continue
        if prefixes and not any(os.path.relpath(p, SOURCE).startswith(prefixes) for p in files):
            continue
        yield unit, entry["command"], files


def namespace_path(cursor):
    """Named namespaces enclosing a declaration, outermost first (anonymous ones left out)."""
    path = []
    parent = cursor.semantic_parent
    while parent is not None and parent.kind != K.TRANSLATION_UNIT:
        if parent.kind == K.NAMESPACE and parent.spelling:
            path.append(parent.spelling)
        elif parent.kind not in NAMESPACE_SCOPE:
            return None  # a member or a local: not a namespace-scope entity
        parent = parent.semantic_parent
    return tuple(reversed(path))


def in_anonymous_namespace(cursor):
    parent = cursor.semantic_parent
    while parent is not None and parent.kind != K.TRANSLATION_UNIT:
        if parent.kind == K.NAMESPACE and not parent.spelling:
            return True
        parent = parent.semantic_parent
    return False


class Source:
    """Text of one file, to tell how a name is written at a reference."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()

    def qualifier_before(self, offset):
        i = offset - 1
        while i >= 0 and self.data[i:i + 1] in b" \t\r\n":
            i -= 1
        if i >= 1 and self.data[i - 1:i + 1] == b"::":
            return "::"
        if self.data[i:i + 1] == b"." or (i >= 1 and self.data[i - 1:i + 1] == b"->"):
            return "."
        return ""


def check_unit(job):
    unit, command, files = job
    args = parse_args_of(command, unit)
    if RESOURCE_DIR:
        args += ["-resource-dir", RESOURCE_DIR]
    index = cindex.Index.create()
    try:
        tu = index.parse(unit, args=args,
                         options=cindex.TranslationUnit.PARSE_DETAILED_PROCESSING_RECORD)
    except cindex.TranslationUnitLoadError as error:
        return unit, [], ["cannot parse: %s" % error]
    # GCC compiles the unit, so an error here is C++20 that clang 14 lacks (captured structured
    # bindings, parenthesised aggregate initialisation): that statement stays out of the tree and
    # the rest of the unit is checked.
    gaps = ["note: clang skipped %s" % d for d in tu.diagnostics
            if d.severity >= cindex.Diagnostic.Error]

    order = {path: i for i, path in enumerate(files)}
    sources = {path: Source(path) for path in files}
    findings = []
    # Per file: file-local names at namespace scope, their namespace and where they stand.
    local_names = {path: {} for path in files}
    macros = {path: {} for path in files}
    # Per file: namespaces named by a namespace-scope `using namespace`.
    using_directives = {path: set() for path in files}
    using_own = {path: set() for path in files}  # at any scope
    references = []  # (file, offset, line, column, ref cursor kind, referenced, namespace ctx)

    def file_of(cursor):
        location = cursor.location
        return location.file.name if location.file else None

    def is_file_local(decl):
        if decl.kind in (K.MACRO_DEFINITION, K.USING_DECLARATION):
            return True
        if decl.kind in (K.TYPEDEF_DECL, K.TYPE_ALIAS_DECL, K.TYPE_ALIAS_TEMPLATE_DECL,
                         K.NAMESPACE_ALIAS):
            return True
        try:
            return decl.linkage != EXTERNAL or in_anonymous_namespace(decl)
        except ValueError:
            return in_anonymous_namespace(decl)

    def note_using_directive(child, path, leaks):
        for sub in child.get_children():
            if sub.kind == K.NAMESPACE_REF and sub.referenced is not None:
                target = sub.referenced
                named = (namespace_path(target) or ()) + (target.spelling,)
                using_own[path].add(named)
                if leaks:
                    using_directives[path].add(named)

    def primary(decl):
        """The declaration that stands for an entity: a template's instances and
        redeclarations count as the template's first declaration."""
        while True:
            template = cindex.conf.lib.clang_getSpecializedCursorTemplate(decl)
            if template is None or template.kind.is_invalid() or template == decl:
                break
            decl = template
        return decl.canonical

    def is_explicit_specialization(decl):
        """A `template <>` of a shared template: alone, a file uses the template itself."""
        template = cindex.conf.lib.clang_getSpecializedCursorTemplate(decl)
        if template is None or template.kind.is_invalid() or not decl.is_definition():
            return False
        pattern = template.get_definition() or template
        return (file_of(pattern), pattern.location.offset) != (file_of(decl), decl.location.offset)

    def entity(decl):
        return primary(decl).get_usr()

    def entities_of(decl):
        """What a declaration names: itself, or for a using-declaration what it brings in."""
        if decl.kind != K.USING_DECLARATION:
            return {entity(decl)}
        named = set()
        for sub in decl.get_children():
            if sub.kind == K.OVERLOADED_DECL_REF:
                for i in range(cindex.conf.lib.clang_getNumOverloadedDecls(sub)):
                    named.add(entity(cindex.conf.lib.clang_getOverloadedDecl(sub, i)))
            elif sub.kind != K.NAMESPACE_REF and sub.referenced is not None:
                named.add(entity(sub.referenced))
        return named

    def visit(cursor, path, context):
        for child in cursor.get_children():
            child_path = file_of(child)
            if child_path not in order or (path is not None and child_path != path):
                continue
            kind = child.kind
            if kind == K.NAMESPACE:
                visit(child, child_path, context + ((child.spelling,) if child.spelling else ()))
                continue
            if kind == K.MACRO_DEFINITION:
                macros[child_path].setdefault(child.spelling, child.location.line)
                continue
            if kind == K.USING_DIRECTIVE:
                note_using_directive(child, child_path, cursor.kind in NAMESPACE_SCOPE)
            if (kind in LOCAL_DECL_KINDS and cursor.kind in NAMESPACE_SCOPE and child.spelling
                    and is_file_local(child)):
                local_names[child_path].setdefault(child.spelling,
                                                   (context, child.location.line, set()))
                local_names[child_path][child.spelling][2].update(entities_of(child))
            if kind in REFERENCE_KINDS:
                targets = []
                if kind == K.OVERLOADED_DECL_REF:
                    count = cindex.conf.lib.clang_getNumOverloadedDecls(child)
                    targets = [cindex.conf.lib.clang_getOverloadedDecl(child, i)
                               for i in range(count)]
                elif child.referenced is not None:
                    targets = [child.referenced]
                spelled_file, offset, line, column = spelled_at(child.location)
                if spelled_file != child_path:  # written in a macro's body elsewhere
                    offset, line, column = None, child.location.line, child.location.column
                for target in targets:
                    references.append((child_path, offset, line, column, kind, target, context))
            visit(child, child_path, context)

    visit(tu.cursor, None, ())

    seen = set()
    clashes = set()
    leaks = set()

    def report(kind, path, line, column, text):
        key = (kind, path, line, column, text)
        if key not in seen:
            seen.add(key)
            findings.append((kind, os.path.relpath(path, SOURCE), line, column, text))

    for path, offset, line, column, kind, target, context in references:
        target_file = file_of(target)
        name = target.spelling
        if target_file in order and target_file != path:
            if name.startswith("__builtin"):
                continue  # the compiler's own, declared where first used
            declared = primary(target)
            if file_of(declared) in order and file_of(declared) != path:
                report("hidden", path, line, column,
                       "`%s` is the file-local one of %s:%d" % (
                           name, os.path.relpath(target_file, SOURCE), target.location.line))
            elif is_explicit_specialization(target):
                report("hidden", path, line, column,
                       "`%s` is the specialization of %s:%d" % (
                           name, os.path.relpath(target_file, SOURCE), target.location.line))
            continue
        if target_file in order or kind in (K.MEMBER_REF_EXPR, K.MACRO_INSTANTIATION):
            continue
        if offset is None or sources[path].qualifier_before(offset):
            continue
        target_ns = namespace_path(target)
        if target_ns is None:
            continue
        for other in files:
            if other == path or name not in local_names[other]:
                continue
            local_ns, local_line, entities = local_names[other][name]
            if context[:len(local_ns)] != local_ns or entities_of(target) & entities \
                    or (path, name, other) in clashes:
                continue
            # A type or variable of a nearer scope than the helper's ends the lookup before it;
            # a function does not, as the arguments' namespaces are searched too.
            nearer = len(target_ns) > len(local_ns) and context[:len(target_ns)] == target_ns
            if not nearer or target.kind in (K.FUNCTION_DECL, K.FUNCTION_TEMPLATE):
                clashes.add((path, name, other))
                report("clash", path, line, column,
                       "`%s` here is %s's; %s:%d has a file-local `%s` in %s" % (
                           name, "::".join(target_ns + (name,)),
                           os.path.relpath(other, SOURCE), local_line, name,
                           "::".join(local_ns) or "the global namespace"))
        if target_ns and context[:len(target_ns)] != target_ns \
                and target_ns not in using_own[path]:
            for other in files:
                if order[other] < order[path] and target_ns in using_directives[other] \
                        and (path, name, other) not in leaks:
                    leaks.add((path, name, other))
                    report("using", path, line, column,
                           "`%s` is found through `using namespace %s` of %s" % (
                               name, "::".join(target_ns), os.path.relpath(other, SOURCE)))

    # A macro of a later file that names an identifier of an earlier one: another order of the
    # files would expand it there.
    for path in files:
        for name, line in macros[path].items():
            if re.search(rb"^\s*#\s*undef\s+" + name.encode() + rb"\b", sources[path].data, re.M):
                continue
            pattern = re.compile(rb"\b" + name.encode() + rb"\b")
            for other in files:
                if other != path and order[other] < order[path] \
                        and pattern.search(sources[other].data):
                    report("clash", other, 1, 1,
                           "`%s` is a name here and a macro of %s:%d" % (
                               name, os.path.relpath(path, SOURCE), line))
    return unit, findings, gaps


def main():
    global SOURCE, RESOURCE_DIR
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build/debug")
    parser.add_argument("--source", help="source tree the paths are relative to (default: this one)")
    parser.add_argument("-j", type=int, default=2)
    parser.add_argument("prefixes", nargs="*", default=["src/", "tests/"])
    options = parser.parse_args()
    SOURCE = os.path.abspath(options.source) if options.source \
        else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    RESOURCE_DIR = resource_dir()
    build = os.path.join(SOURCE, options.build) if not os.path.isabs(options.build) \
        else options.build
    jobs = list(batches(build, tuple(options.prefixes)))
    status = 0
    with ProcessPoolExecutor(max_workers=options.j, initializer=init_worker,
                             initargs=(SOURCE, RESOURCE_DIR)) as pool:
        for unit, findings, notes in pool.map(check_unit, jobs):
            if notes and not findings and notes[0].startswith("cannot parse"):
                status = 2
            for note in notes:
                print("%s: %s" % (os.path.relpath(unit, build), note), file=sys.stderr)
            for kind, path, line, column, text in sorted(findings):
                print("%s:%d:%d: %s: %s" % (path, line, column, kind, text), flush=True)
                status = max(status, 1)
    print("%d units checked" % len(jobs), file=sys.stderr)
    return status


def init_worker(source, resource):
    global SOURCE, RESOURCE_DIR
    SOURCE, RESOURCE_DIR = source, resource
    library = find_libclang()
    if library and not cindex.conf.loaded:
        cindex.Config.set_library_file(library)
    # Not among the functions the bindings declare.
    cindex.conf.lib.clang_getSpellingLocation.argtypes = [
        cindex.SourceLocation, ctypes.POINTER(cindex.c_object_p), ctypes.POINTER(ctypes.c_uint),
        ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]


SOURCE = None
RESOURCE_DIR = None

if __name__ == "__main__":
    sys.exit(main())
