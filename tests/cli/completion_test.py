#!/usr/bin/env python3
"""The shell completion scripts against the help texts: every command and
option the help texts give completes, and the scripts offer nothing the
help texts do not give.

    completion_test.py RECIPLINE COMPLETIONS_FOLDER

bash is run for real: the script sourced, COMP_WORDS and COMP_CWORD set as
bash sets them, the completion function called. The zsh and fish scripts
are read for the options each command's block offers (their syntax is
checked by zsh -n and fish -n, cli_completion_zsh and _fish)."""
import os
import re
import shlex
import subprocess
import sys
import tempfile

recipline, folder = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
failures = []


def fail(message):
    failures.append(message)


def run(*args):
    return subprocess.run([recipline, *args], capture_output=True, text=True, check=True).stdout


# An option token: -x or --name, not inside a word (UTF-8, xn--80ak).
TOKEN = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")


def options_of(text):
    # 'recipline parse --header' names another command's option.
    text = re.sub(r"'recipline [^']*'", "", text, flags=re.S)
    return set(TOKEN.findall(text))


overall = run("--help")
commands = re.findall(r"^  ([a-z]+)  ", overall.split("Commands:\n", 1)[1].split("\n\n", 1)[0], re.M)
if not commands:
    fail("no commands in the overall help")
common_sentence = re.search(r"Every command also takes (.*?)\.", overall, re.S)
common = set(TOKEN.findall(common_sentence.group(1))) if common_sentence else set()
if not common:
    fail("the overall help names no options that every command takes")
usage = overall.split("\n\n", 1)[0]
option_lines = "\n".join(line for line in overall.split("Options:\n", 1)[1].split("\n\n", 1)[0].split("\n")
                         if line.startswith("  -"))
program_options = options_of(usage) | {t for line in option_lines.split("\n") for t in TOKEN.findall(line.split("  ", 2)[1])}
helps = {c: run(c, "--help") for c in commands}
expected = {c: options_of(helps[c]) | common for c in commands}
# Every short option the help texts give is in the long one's line.

# --- bash, for real.
queries = []


def query(words):
    """The completions bash offers with the cursor at the end of the last word."""
    queries.append(words)
    return len(queries) - 1


def run_bash():
    script = ["source " + shlex.quote(os.path.join(folder, "recipline.bash"))]
    for words in queries:
        script.append("COMP_WORDS=(%s); COMP_CWORD=%d; COMPREPLY=(); _recipline 2>/dev/null; "
                      "printf '%%s\\n' \"${COMPREPLY[@]}\"; echo '<end>'"
                      % (" ".join(shlex.quote(w) for w in words), len(words) - 1))
    out = subprocess.run(["bash", "--norc", "--noprofile", "-c", "\n".join(script)], capture_output=True,
                         text=True, cwd=work).stdout
    answers = out.split("<end>\n")
    return [set(a.split("\n")) - {""} for a in answers[:len(queries)]]


work = tempfile.mkdtemp()
open(os.path.join(work, "some message.eml"), "w").close()
q_commands = query(["recipline", ""])
q_program = query(["recipline", "-"])
q_each = {c: query(["recipline", c, "-"]) for c in commands}
q_long = {c: query(["recipline", c, "--"]) for c in commands}
q_help = query(["recipline", "help", ""])
q_after_module = query(["recipline", "--module", "x.so", "parse", "--o"])
q_after_module_eq = query(["recipline", "--module", "=", "x.so", "format", "--s"])
q_output = query(["recipline", "parse", "--output", ""])
q_output_short = query(["recipline", "check", "-o", "j"])
q_output_eq = query(["recipline", "headers", "--output", "=", ""])
q_style = query(["recipline", "format", "-s", ""])
q_files = query(["recipline", "headers", "-m", "some"])
q_module_file = query(["recipline", "--module", "some"])
q_ended = query(["recipline", "parse", "--", "-"])
q_text_value = query(["recipline", "quote", "--sep", "-"])
answers = run_bash()

got_commands = answers[q_commands]
for c in commands + ["help"]:
    if c not in got_commands:
        fail("bash: the command %s does not complete" % c)
for c in got_commands - set(commands) - {"help"}:
    fail("bash: %s completes as a command, which the help does not give" % c)
for option in program_options:
    if option not in answers[q_program]:
        fail("bash: recipline %s does not complete" % option)
for option in answers[q_program] - program_options:
    fail("bash: recipline %s completes, which the overall help does not give" % option)
for c in commands:
    got = answers[q_each[c]]
    for option in sorted(expected[c] - got):
        fail("bash: recipline %s %s does not complete" % (c, option))
    for option in sorted(got - expected[c]):
        fail("bash: recipline %s %s completes, which its help does not give" % (c, option))
    if answers[q_long[c]] != {o for o in expected[c] if o.startswith("--")}:
        fail("bash: recipline %s -- completes %s" % (c, sorted(answers[q_long[c]])))
if answers[q_help] != set(commands):
    fail("bash: recipline help completes %s" % sorted(answers[q_help]))
if answers[q_after_module] != {"--output"}:
    fail("bash: after --module PATH, parse --o completes %s" % sorted(answers[q_after_module]))
if answers[q_after_module_eq] != {"--style", "--strict", "--strip-type"} & expected["format"]:
    fail("bash: after --module=PATH, format --s completes %s" % sorted(answers[q_after_module_eq]))
forms = {"table", "json", "csv", "tsv", "addresses"}
for name, q, want in (("parse --output", q_output, forms), ("check -o j", q_output_short, {"json"}),
                      ("headers --output=", q_output_eq, forms), ("format -s", q_style, {"1", "2", "3"})):
    if answers[q] != want:
        fail("bash: recipline %s completes %s" % (name, sorted(answers[q])))
# The values offered are those the help texts give.
for word in forms:
    for c in ("parse", "headers", "check"):
        if not re.search(r"\b%s\b" % word, helps[c]):
            fail("%s --output completes %s, which its help does not give" % (c, word))
if "1|2|3" not in helps["format"]:
    fail("format --style completes 1, 2 and 3, which its help does not give")
if answers[q_files] != {"some message.eml"}:
    fail("bash: headers completes the files %s" % sorted(answers[q_files]))
if answers[q_module_file] != {"some message.eml"}:
    fail("bash: --module completes the files %s" % sorted(answers[q_module_file]))
if answers[q_ended]:
    fail("bash: after --, parse completes %s" % sorted(answers[q_ended]))
if answers[q_text_value]:
    fail("bash: the value of quote --sep completes %s" % sorted(answers[q_text_value]))

# --- zsh and fish, read: each command's block offers its options.
zsh = open(os.path.join(folder, "_recipline")).read()
fish = open(os.path.join(folder, "recipline.fish")).read()
for c in commands:
    block = re.search(r"^        \(%s\)\n(.*?)^            ;;" % c, zsh, re.S | re.M)
    got = set(re.findall(r"'(--?[A-Za-z][\w-]*)", block.group(1))) if block else set()
    if got != expected[c]:
        fail("zsh: %s offers %s, its help gives %s" % (c, sorted(got), sorted(expected[c])))
    got = set()
    for line in re.findall(r"^complete -c recipline -n '__recipline_using %s'(.*)$" % c, fish, re.M):
        short = re.search(r" -s (\w)", line)
        long_ = re.search(r" -l ([\w-]+)", line)
        if short:
            got.add("-" + short.group(1))
        if long_:
            got.add("--" + long_.group(1))
    if got != expected[c]:
        fail("fish: %s offers %s, its help gives %s" % (c, sorted(got), sorted(expected[c])))
    if not re.search(r"^            '%s:" % c, zsh, re.M):
        fail("zsh: the command %s is not offered" % c)
    if not re.search(r"^complete -c recipline -n 'not __recipline_command >/dev/null' -a %s " % c, fish, re.M):
        fail("fish: the command %s is not offered" % c)

for message in failures:
    print("FAIL " + message)
print("completion: %d commands, %d options; %d failed" % (
    len(commands), sum(len(v) for v in expected.values()), len(failures)))
sys.exit(1 if failures else 0)
