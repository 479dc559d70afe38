'use strict';
// The names the generated site gives what the database names: C# identifiers,
// quoted SQL names and page addresses. A database may call a table or column
// anything (blanks, quotes, "{", line separators, names apart only in case or
// in "-" and "_", C# keywords, the project's own name); the site needs names
// that compile, stay apart and route. Identifiers hold ASCII letters, digits
// and "_" only and are unique ignoring case, since the page compiler and model
// binding compare names that way. Folder and file names come from the program
// (the job's FileBase and page paths); class names start from the same
// FileBase so an object's files and classes go by one name.
const path = require('path');

const words = (text) => text.split(' ');

const CSharpKeywords = new Set(words('abstract as base bool break byte case catch char checked class const continue ' +
  'decimal default delegate do double else enum event explicit extern false finally fixed float for foreach goto ' +
  'if implicit in int interface internal is lock long namespace new null object operator out override params ' +
  'private protected public readonly ref return sbyte sealed short sizeof stackalloc static string struct switch ' +
  'this throw true try typeof uint ulong unchecked unsafe ushort using virtual void volatile while'));

// Words C# gives a meaning in some places: a type of that name breaks them.
const ContextualKeywords = words('add alias and args ascending async await by descending dynamic equals field file ' +
  'from get global group init into join let managed nameof nint not notnull nuint on or orderby partial record ' +
  'remove required scoped select set unmanaged value var when where with yield');

// Members every class inherits: a property of that name hides one (a warning).
const InheritedMembers = words('Equals Finalize GetHashCode GetType MemberwiseClone ReferenceEquals ToString');

// Names the site's own code uses unqualified: namespaces it imports or writes
// ("Models", "Data", "Views"), its classes, and what a page or page model
// already calls "Model", "User", ...
const SiteNames = words('System Microsoft Npgsql MySqlConnector SQLitePCL Models Data Views Pages Shared Account ' +
  'Index Program Database Context Html HttpContext Json Layout Model ModelState Page PageContext Path Request ' +
  'Response RouteData TempData Url User ViewBag ViewContext ViewData');

const lower = (list) => list.map((name) => name.toLowerCase());
const ReservedClassNames = new Set(lower([...CSharpKeywords, ...ContextualKeywords, ...SiteNames]));
const ReservedNamespaces = ReservedClassNames;

// `text` in ASCII letters, digits and "_": accents dropped, every run of other
// characters one "_" (as the program names files).
function asciiWords(text) {
  if (/^[A-Za-z0-9_]*$/.test(text)) return String(text);
  return String(text).normalize('NFKD').replace(/\p{M}/gu, '').replace(/[^A-Za-z0-9_]+/g, '_');
}

// A valid C# identifier for `text`; `fallback` when nothing readable is left.
function identifier(text, fallback = 'Name') {
  let name = asciiWords(text);
  if (!/[A-Za-z0-9]/.test(name)) name = fallback;
  if (/^[0-9]/.test(name)) name = '_' + name;
  return CSharpKeywords.has(name) ? '_' + name : name;
}

// An identifier for `text` that none of `taken` (lower case) holds yet.
function uniqueIdentifier(text, taken, fallback) {
  const base = identifier(text, fallback);
  let name = base;
  for (let n = 2; taken.has(name.toLowerCase()); n++) name = base + '_' + n;
  taken.add(name.toLowerCase());
  return name;
}

function quoteFor(provider) {
  if (provider === 'MySqlConnector') return (name) => '`' + name.replace(/`/g, '``') + '`';
  return (name) => '"' + name.replace(/"/g, '""') + '"';
}

// Whether `target` names a path below `folder`, by the names alone.
function liesBelow(folder, target) {
  const relative = path.relative(path.resolve(folder), path.resolve(target));
  return relative !== '' && !relative.startsWith('..') && !path.isAbsolute(relative);
}

// The page a file below the site's Views folder is ("/Orders/OrdersList", as
// asp-page takes it), empty when it lies elsewhere.
function pageName(projectFolder, pagePath) {
  const views = path.join(projectFolder || '', 'Views');
  if (!pagePath || !projectFolder || !liesBelow(views, pagePath)) return '';
  const relative = path.relative(views, pagePath).replace(/\.cshtml$/i, '');
  return '/' + relative.split(path.sep).map(encodeURIComponent).join('/');
}

const capitalised = (id) => id.charAt(0).toUpperCase() + id.slice(1);

// Per page of the object: "<Id>Page" ("/Orders/OrdersView") and "<Id>Url"
// ("~/Orders/OrdersView"); a custom file's are CustomFilePage/CustomFileUrl.
function derivePages(object, projectFolder) {
  const paths = Object.assign({}, object.PagePaths || {});
  if (object.ListPath && !paths.list) paths.list = object.ListPath;
  for (const [id, file] of Object.entries(paths)) {
    if (!/^[a-z]+$/.test(id) || !/\.cshtml$/i.test(file)) continue;
    const key = id === 'custom' ? 'CustomFile' : capitalised(id);
    const page = pageName(projectFolder, file);
    object[key + 'Page'] = page;
    object[key + 'Url'] = page ? '~' + page : '';
    if (page && !object.FolderName) object.FolderName = page.split('/')[1];
  }
  object.ListPage = object.ListPage || '';
  object.ListUrl = object.ListUrl || '';
  object.FolderName = object.FolderName || '';
  // The address a menu or the home page opens the object by.
  object.HomeUrl = object.ListUrl || object.ReportUrl || object.CustomFileUrl || '';
}

function deriveFields(object, quote) {
  const properties = new Set(lower([object.ClassName, object.ClassName + 'Row', object.ClassName + 'Table',
    ...InheritedMembers]));
  const listed = [];
  for (const field of object.fields || []) {
    field.PropertyName = uniqueIdentifier(field.FieldName, properties, 'Field');
    field.SqlName = quote(String(field.FieldName));
    if (field.FieldList) {
      field.ListIndex = listed.length;
      listed.push(field.SqlName);
    } else {
      field.ListIndex = -1;
    }
  }
  object.SelectList = listed.join(', ');
  object.ListFieldCount = listed.length;
}

// Names of the objects and fields a relationship joins, as the classes call them.
function deriveRelationships(job, objects) {
  const propertyOf = (object, name) => {
    const field = object && (object.fields || []).find((f) => f.FieldName === name);
    return field ? field.PropertyName : '';
  };
  for (const relationship of job.relationships || []) {
    const master = objects.get(relationship.MasterTable);
    const detail = objects.get(relationship.DetailTable);
    relationship.MasterClassName = master ? master.ClassName : '';
    relationship.DetailClassName = detail ? detail.ClassName : '';
    relationship.DetailListUrl = detail ? detail.ListUrl : '';
    for (const pair of relationship.Fields || []) {
      pair.MasterPropertyName = propertyOf(master, pair.MasterField);
      pair.DetailPropertyName = propertyOf(detail, pair.DetailField);
    }
  }
}

// Href: where a menu item leads. A custom address as the user typed it, an
// object's item to that object's page (empty when it is not generated), a
// group title nowhere.
function deriveMenuItems(job, objects) {
  for (const item of job.menuItems || []) {
    if (item.IsGroup) item.Href = '';
    else if (item.CustomUrl || item.Source) item.Href = item.Url || item.ExtUrl || '';
    else {
      const object = objects.get(item.Url);
      item.Href = object && object.TableGen ? object.HomeUrl : '';
    }
  }
}

// Adds the derived names to the job: Namespace (project); ClassName,
// FolderName, SqlName, SelectList, ListFieldCount, <Id>Page/<Id>Url, HomeUrl
// (object); PropertyName, SqlName, ListIndex (field); class and property
// names of relationships; Href of menu items.
function derive(job) {
  const quote = quoteFor(job.site.Provider);
  // The program names the namespace, as the folders must avoid it.
  let namespace = job.siteNamespace || identifier(job.project.ProjectName || 'Site', 'Site');
  if (!job.siteNamespace && ReservedNamespaces.has(namespace.toLowerCase())) namespace += 'Site';
  job.project.Namespace = namespace;
  // A class never takes the namespace's name: the namespace would resolve to it.
  const classes = new Set([...ReservedClassNames, namespace.toLowerCase()]);
  const objects = new Map();
  for (const object of job.objects) {
    object.ClassName = uniqueIdentifier(object.FileBase || object.TableName, classes, 'Item');
    object.SqlName = quote(String(object.TableName));
    derivePages(object, job.projectFolder);
    deriveFields(object, quote);
    objects.set(object.TableName, object);
  }
  deriveRelationships(job, objects);
  deriveMenuItems(job, objects);
}

module.exports = { derive, identifier, uniqueIdentifier, asciiWords };
